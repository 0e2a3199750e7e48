#include "views/overview.h"

#include <iterator>
#include <string_view>

extern const std::string_view kOverviewAssets[];  // overview.html, overview.css, the script

std::string renderoverview(const nlohmann::ordered_json& data) {
    // Every '<' of the data (it stands only inside strings) escaped: no text ends the script.
    std::string json;
    for (char c : data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)) {
        if (c == '<')
            json += "\\u003c";
        else
            json += c;
    }
    // The markers are found in the template alone, so nothing in the data can pass for one.
    const std::string_view html = kOverviewAssets[0];
    const std::string_view markers[] = {"/*@CSS@*/", "@DATA@", "/*@JS@*/"};
    const std::string_view fills[] = {kOverviewAssets[1], json, kOverviewAssets[2]};
    std::string page;
    std::size_t from = 0;
    for (std::size_t k = 0; k < std::size(markers); ++k) {
        const std::size_t pos = html.find(markers[k], from);
        if (pos == std::string_view::npos) continue;
        page.append(html.substr(from, pos - from)).append(fills[k]);
        from = pos + markers[k].size();
    }
    return page.append(html.substr(from));
}
