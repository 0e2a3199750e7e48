#include "views/overview.h"

#include <iterator>
#include <string_view>

#include "views/textout.h"

extern const std::string_view kOverviewAssets[];  // overview.html, overview.css, the script

std::string renderoverview(const nlohmann::ordered_json& data) {
    const std::string json = scriptjson(data);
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
