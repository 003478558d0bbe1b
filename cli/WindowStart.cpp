#include "cli/Start.h"

#include "windows/DateCombo.h"
#include "windows/frmtavo.h"
#include "windows/frmtavoin.h"

namespace cli {

void ShowRequestedChart(frmtavo& main, Module1& m, const Options& options) {
    if (!options.birth) return;
    const auto typeInto = [](QWidget* window, const char* field, const std::string& text) {
        if (auto* combo = window->findChild<DateCombo*>(QString::fromLatin1(field)))
            combo->putText(QString::fromStdString(text));
    };
    {
        frmtavoin dialog(m, main);
        const auto& b = options.birth->parts;
        typeInto(&dialog, "Combo1", b[0]);
        typeInto(&dialog, "Combo2", b[1]);
        typeInto(&dialog, "Combo3", b[2]);
        dialog.cmdok_Click();
    }
    if (!options.date) return;
    const auto& d = options.date->parts;
    typeInto(&main, "cmbnen", d[0]);
    typeInto(&main, "cmbtuki", d[1]);
    typeInto(&main, "cmbhi", d[2]);
    main.cmddisp_Click();
}

}  // namespace cli
