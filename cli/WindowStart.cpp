// The windows started from the command line: the desktop session opened, the
// main window shown with the chart asked for (WindowStart.h).
#include "cli/WindowStart.h"

#include <memory>

#include "desktop/Session.h"
#include "startup/Module1.h"
#include "windows/frmtavo.h"
#include "windows/frmtavoin.h"

namespace cli {

// Fields: on a record of its own: Main's, the main window's, ShowRequestedChart's.
int RunWindows(Reading& commandLine, std::chrono::year_month_day today) {
    DesktopSession desktop(commandLine.options.toolkitArgc, commandLine.options.toolkitArgs.data());
    Module1 m;
    std::unique_ptr<frmtavo> main;
    Main(m, today, [&] {
        main = std::make_unique<frmtavo>(m);
        desktop.requireRoomFor(*main);
        ShowRequestedChart(*main, m, commandLine.options);
        main->show();
    });
    const int code = desktop.exec();
    main.reset();
    return desktop.leave(code);
}

// Fields: the birth-date dialog's OK's, then 再表示's.
void ShowRequestedChart(frmtavo& main, Module1& m, const Options& options) {
    if (!options.birth) return;
    {
        frmtavoin dialog(m, main);
        dialog.putDateTexts(options.birth->parts);
        dialog.cmdok_Click();
    }
    if (!options.date) return;
    main.putDateTexts(options.date->parts);
    main.cmddisp_Click();
}

}  // namespace cli
