#include "cli/batchviews.h"

#include <system_error>

#include "cli/personwords.h"
#include "cli/testreport.h"
#include "cli/viewoutput.h"
#include "platform/textwriter.h"
#include "views/page.h"

void askviews(Run& run, const BatchViews& views) {
    RecordRequest& want = run.want;
    const bool page = !views.htmldir.empty();
    if (page) want = pagerequest(views.htmllimit);
    if (views.exec || (page && views.input)) {
        // Standard input is no source's alone: without an input, a program reads an empty one.
        static const auto none = std::make_shared<const std::string>();
        want.lines = true;
        want.input = views.input ? views.input : none;
        want.steps = page ? views.htmllimit : 0;
    }
    want.tests = views.tests;
    if (views.tests.cases) want.lines = true;  // a runtime error names its line
}

std::string writeviews(const RunRecord& record, const BatchViews& views,
                       const std::filesystem::path& own, SourceOutcome& o) {
    std::string said;
    if (views.exec) {
        // A run that makes no output leaves no earlier run's behind: DIR/NAME holds this run's.
        std::error_code ec;
        std::filesystem::remove(own / kOutputFile, ec);
        if (record.execution) {
            platform::writefile(own / kOutputFile, record.execution->output);
            said += exec::errortext(record.execution->outcome);
            o.program = record.execution->outcome;
        }
    }
    if (record.tests) said += testlines(*record.tests, "", personwords());
    if (!views.htmldir.empty()) {
        ViewOutput page((std::filesystem::path(views.htmldir) / (o.name + ".html")).string());
        if (page.open()) {
            ViewSink sink(page);
            writepage(record, sink, views.htmllimit, 1);
            page.finish();
        }
        if (page.failure()) o.viewfailure = page.failure()->sentence();
    }
    return said;
}
