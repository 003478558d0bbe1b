// The toolkit's texts in Japanese (ToolkitTexts.h).
#include "desktop/ToolkitTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

ToolkitTexts::ToolkitTexts() {
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    if (qt_.load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qt_);
    // Installed last, so asked first: it holds only what Qt's lacks.
    if (own_.load(QStringLiteral(":/translations/toolkit_ja.qm"))) QCoreApplication::installTranslator(&own_);
}

ToolkitTexts::~ToolkitTexts() {
    QCoreApplication::removeTranslator(&own_);
    QCoreApplication::removeTranslator(&qt_);
}
