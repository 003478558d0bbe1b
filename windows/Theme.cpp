// Colours readable in the desktop's scheme, and the sentence's font (Theme.h).
#include "windows/Theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <cmath>
#include <functional>

#include "surface/Typography.h"

// Contrast between text and background is measured as a ratio of luminances, and a colour that
// falls short has its lightness searched for the nearest value that passes. Each keep… function
// wraps such a choice in a PaletteFollower, which applies it at once and again after a change of
// the application's palette. The choices start from QApplication::palette and not from the
// widget's own palette, so an earlier adjustment never feeds into the next.
double relativeLuminance(const QColor& c) {
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = c.toRgb();
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

// The lighter colour goes on top, so the order of the arguments does not matter; white with black
// gives 1.05 / 0.05 = 21.
double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& colour, const QColor& background, double ratio) {
    if (contrastRatio(colour, background) >= ratio) return colour;
    const QColor hsl = colour.toHsl();
    const double hue = hsl.hslHueF(), saturation = hsl.hslSaturationF(), start = hsl.lightnessF();
    // Towards white or black, whichever stands further from the background.
    const bool lighter = contrastRatio(Qt::white, background) >= contrastRatio(Qt::black, background);
    const double end = lighter ? 1.0 : 0.0;
    const auto at = [&](double l) { return QColor::fromHslF(hue, saturation, l).toRgb(); };
    // Even the extreme can fall short: on grey 128 black reaches about 5.3 and white 3.9, so a
    // ratio of 7 gives plain black.
    if (contrastRatio(at(end), background) < ratio) return at(end);
    // Luminance grows with lightness: the least change that reaches the ratio.
    double fails = start, holds = end;
    // `holds` reaches the ratio at every step and `fails` does not; 24 halvings leave a gap far
    // below one 8-bit colour step.
    for (int i = 0; i < 24; ++i) {
        const double mid = (fails + holds) / 2;
        (contrastRatio(at(mid), background) >= ratio ? holds : fails) = mid;
    }
    // The end that passed is returned, not the midpoint, which might fall just short.
    return at(holds);
}

namespace {

// Runs `apply` now and again whenever the application's palette changes,
// for as long as `owner` lives (the filter is its child). The toolkit tells
// the windows, so the filter watches the owner's window.
class PaletteFollower : public QObject {
public:
    // The window is looked up once, here, so the owner must already be in its final window.
    PaletteFollower(QWidget* owner, std::function<void()> apply) : QObject(owner), apply_(std::move(apply)) {
        owner->window()->installEventFilter(this);
        apply_();
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Queued, so that every window has taken the new palette first.
        if (e->type() == QEvent::ApplicationPaletteChange)
            QMetaObject::invokeMethod(this, [this] { apply_(); }, Qt::QueuedConnection);
        // The event is only observed; true would keep it from the window.
        return false;
    }

private:
    std::function<void()> apply_;
};

// The background a label without one of its own is drawn on.
QColor backgroundOf(const QWidget* w) {
    const QWidget* parent = w->parentWidget() ? w->parentWidget() : w;
    return QApplication::palette(parent).color(QPalette::Active, parent->backgroundRole());
}

// With no `background` the fill is turned off again, which undoes a white one set under an earlier
// palette.
void setColours(QLabel* label, const QColor& text, const QColor* background) {
    QPalette p = QApplication::palette(label);
    p.setColor(QPalette::WindowText, text);
    if (background) p.setColor(QPalette::Window, *background);
    label->setPalette(p);
    label->setAutoFillBackground(background != nullptr);
}

}  // namespace

void keepTextReadable(QLabel* label, const QColor& designed) {
    new PaletteFollower(label, [label, designed] {
        setColours(label, readableOn(designed, backgroundOf(label), kTextContrast), nullptr);
    });
}

// The follower lives as long as labels[0], but its lambda uses all three labels, so the other two
// must live as long. The background is read from labels[0] alone and taken to hold for all.
void keepLegendReadable(const std::array<QLabel*, 3>& labels, const std::array<QColor, 3>& colours) {
    new PaletteFollower(labels[0], [labels, colours] {
        const QColor form = backgroundOf(labels[0]);
        bool onForm = true;
        for (const QColor& c : colours) onForm = onForm && contrastRatio(c, form) >= kLegendContrast;
        const QColor white(Qt::white);
        for (std::size_t i = 0; i < labels.size(); ++i) setColours(labels[i], colours[i], onForm ? nullptr : &white);
    });
}

void keepReadableOnWhite(QLabel* label) {
    new PaletteFollower(label, [label] {
        const QColor white(Qt::white);
        const QColor text = QApplication::palette(label).color(QPalette::Active, QPalette::WindowText);
        setColours(label, contrastRatio(text, white) >= kTextContrast ? text : QColor(Qt::black), &white);
    });
}

// The highlight is adjusted against the text, not the text against the highlight. The disabled
// group keeps the palette's colours.
void keepSelectionReadable(QAbstractItemView* view) {
    new PaletteFollower(view, [view] {
        QPalette p = QApplication::palette(view);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor text = p.color(group, QPalette::HighlightedText);
            p.setColor(group, QPalette::Highlight, readableOn(p.color(group, QPalette::Highlight), text, kSelectionContrast));
        }
        view->setPalette(p);
    });
}

QFont sentenceFont(const QFont& desktop) {
    // QFontInfo gives the family actually in use, which may differ from the one the font asks for.
    const QString family = QFontInfo(desktop).family();
    if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese)) return desktop;
    // A font sized in pixels has a point size of -1; its pixels are converted at 96 to the inch,
    // so 16 pixels become 12 points.
    const qreal points = desktop.pointSizeF() > 0 ? desktop.pointSizeF() : desktop.pixelSize() * 72.0 / 96.0;
    return MakeFont(ProgramFont::PGothic, points, desktop.bold());
}
