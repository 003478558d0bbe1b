// The toolkit's own texts (context menus, standard buttons, the file and
// print dialogs) in Japanese: Qt's translation, and the program's own
// (toolkit_ja.ts) for the texts Qt's leaves in English.
#pragma once

#include <QTranslator>

class ToolkitTexts {
public:
    // Both translations installed, for as long as this lives; made once the
    // application object exists.
    ToolkitTexts();
    ~ToolkitTexts();
    ToolkitTexts(const ToolkitTexts&) = delete;
    ToolkitTexts& operator=(const ToolkitTexts&) = delete;

private:
    QTranslator qt_;
    QTranslator own_;
};
