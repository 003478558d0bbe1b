// Resident memory of the program over many openings of the birth-date
// dialog, each cancelled as soon as it is on screen: the main window and the
// dialog are the program's own, opened through the menu command's handler.
//
//   dialog_memory [OPENINGS]   (default 2000; run on a real display)
//
// Prints the resident set after 10 openings and after all of them.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "startup/Module1.h"
#include "windows/frmtavo.h"

namespace {

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Presses ｷｬﾝｾﾙ once the dialog is open and exposed.
void CancelWhenShown() {
    QTimer::singleShot(1, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed()) {
            CancelWhenShown();
            return;
        }
        dialog->findChild<QPushButton*>(QStringLiteral("cmdcan"))->click();
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int openings = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    Module1 m;
    frmtavo* window = nullptr;
    Main(m, LocalToday(), [&] {
        window = new frmtavo(m);
        window->show();
    });
    long after10 = 0;
    for (int i = 1; i <= openings; ++i) {
        CancelWhenShown();
        window->mnu_sei_Click();
        QCoreApplication::processEvents();
        if (i == 10) after10 = ResidentKb();
    }
    const long after = ResidentKb();
    std::printf("resident memory after 10 openings: %.1f MB, after %d: %.1f MB (%+.2f MB)\n", after10 / 1024.0,
                openings, after / 1024.0, (after - after10) / 1024.0);
    delete window;
    return 0;
}
