/*
 * Gives the application one flat, light appearance: a style derived from Fusion, a fixed palette,
 * the window icon and Qt's Russian texts. applyLook() installs them and needs an existing
 * QApplication. The style and the palette draw on the same colour constants, so hand-painted parts
 * such as menu pads and title bars match the standard controls. Elements that the style does not
 * handle itself go on to QProxyStyle.
 */
#include "platform/desktop/ui/look.h"

#include "platform/desktop/ui/controls.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTranslator>

namespace kelmgz {

namespace {

const QColor accent(0x24, 0x70, 0xc8);
const QColor ink(0x1f, 0x29, 0x35);
const QColor faintInk(0x8b, 0x95, 0xa1);
const QColor surface(0xf4, 0xf6, 0xf9);
const QColor line(0xc3, 0xcb, 0xd5);
const QColor activeTitle(0x2b, 0x4f, 0x7d);

// Shared by the window frame and the title bar, so both change colour together when a window gains
// or loses activity.
QColor frameColour(const QStyleOption& option)
{
    return option.state & QStyle::State_Active ? activeTitle : line;
}

// Each override picks out a few cases and passes the rest to the base class. A new case must keep
// that fallback, or other controls lose their drawing or sizes.
class FlatStyle : public QProxyStyle {
public:
    FlatStyle()
        : QProxyStyle("Fusion")
    {
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* result) const override
    {
        switch (hint) {
        case SH_Workspace_FillSpaceOnMaximize: // a maximised window keeps its title, the main window its caption
            return true;
        // Without a frame mask the windows keep square corners, which the plain rectangle drawn
        // for PE_FrameWindow relies on.
        case SH_WindowFrame_Mask:
        case SH_EtchDisabledText:
        case SH_DialogButtonBox_ButtonsHaveIcons:
            return false;
        default:
            return QProxyStyle::styleHint(hint, option, widget, result);
        }
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
        case PM_TitleBarHeight:
            // Follows the application font, so larger text still fits: a font 15 pixels high gives
            // a bar of 27.
            return QFontMetrics(QApplication::font()).height() + 12;
        case PM_MenuBarItemSpacing:
            return 12;
        case PM_MenuBarVMargin:
            return 3;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QIcon standardIcon(StandardPixmap picture, const QStyleOption* option, const QWidget* widget) const override
    {
        // Built once, on the first call. Pictures not listed here keep the base style's icon.
        static const QHash<StandardPixmap, QString> own{{SP_MessageBoxInformation, "message-information"},
                                                        {SP_MessageBoxQuestion, "message-question"},
                                                        {SP_MessageBoxWarning, "message-warning"},
                                                        {SP_MessageBoxCritical, "message-stop"},
                                                        {SP_DirIcon, "folder"}};
        return own.contains(picture) ? icon(own[picture]) : QProxyStyle::standardIcon(picture, option, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // Status bar items match neither branch and so get no frame at all.
        if (element == PE_FrameWindow) {
            painter->save();
            painter->setPen(frameColour(*option));
            // drawRect() with a one pixel pen covers one pixel more than the given width and
            // height. For an area of 100 by 50 the rectangle is 99 by 49, which keeps the right
            // and bottom edges inside.
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
        } else if (element != PE_FrameStatusBarItem) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // The cast gives null for an option of another type; such a call goes to the base style.
        // The empty part of the menu bar is left unpainted here.
        const auto* pad = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuBarItem && pad)
            drawPad(*pad, *painter);
        else if (element != CE_MenuBarEmptyArea)
            QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        // As with the menu items, both the control and the type of the option must fit before the
        // bar is painted here.
        if (const auto* title = qstyleoption_cast<const QStyleOptionTitleBar*>(option); control == CC_TitleBar && title)
            drawTitleBar(*title, *painter, widget);
        else
            QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

private:
    void drawPad(const QStyleOptionMenuItem& pad, QPainter& painter) const
    {
        const bool enabled = pad.state & State_Enabled;
        // A disabled pad is not highlighted even while it is selected.
        const bool lit = enabled && pad.state & State_Selected;
        painter.fillRect(pad.rect, lit ? accent : surface);
        // The text is drawn after the fill, with the mnemonic underlined. Passing `enabled` lets
        // the palette's faint colour apply to disabled pads.
        drawItemText(&painter, pad.rect, Qt::AlignCenter | Qt::TextShowMnemonic, pad.palette, enabled, pad.text,
                     lit ? QPalette::HighlightedText : QPalette::WindowText);
    }

    void drawTitleBar(const QStyleOptionTitleBar& title, QPainter& painter, const QWidget* widget) const
    {
        // The base style decides where the buttons lie, so the painted glyphs stay on the areas
        // that react to the mouse.
        const auto placeOf = [&](SubControl part) { return subControlRect(CC_TitleBar, &title, part, widget); };
        // A 9 by 9 square around the middle of the button: a centre at (20, 14) gives x from 16 to
        // 24 and y from 10 to 18.
        const auto glyphIn = [&](SubControl part) { return QRect(placeOf(part).center() - QPoint(4, 4), QSize(9, 9)); };
        painter.save();
        painter.fillRect(title.rect, frameColour(title));
        const QColor text = title.state & State_Active ? Qt::white : ink;
        // This pen also draws the button glyphs below, so they take the colour of the text.
        painter.setPen(QPen(text, 1.2));
        // The 60 pixels on the right keep the title from running under the buttons.
        painter.drawText(title.rect.adjusted(12, 0, -60, 0), Qt::AlignVCenter, title.text);

        // A maximised window offers the way back to its normal size in the same role, so both
        // states share the code below.
        const SubControl resize =
            title.titleBarState & Qt::WindowMaximized ? SC_TitleBarNormalButton : SC_TitleBarMaxButton;
        // The hover backgrounds are filled before the glyphs, which would otherwise be covered.
        for (const SubControl part : {resize, SC_TitleBarCloseButton}) {
            if (title.activeSubControls & part && title.state & State_MouseOver)
                painter.fillRect(placeOf(part), part == resize ? accent : QColor(0xd0, 0x45, 0x3b));
        }
        // The place is invalid when the window has no such button, and then no square is drawn.
        if (placeOf(resize).isValid())
            painter.drawRect(glyphIn(resize).adjusted(0, 0, -1, -1));
        const QRectF cross = glyphIn(SC_TitleBarCloseButton);
        // Switched on only after the square, whose straight edges stay sharp; the diagonals of the
        // cross need smoothing. restore() undoes it for the caller's painter.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
        painter.restore();
    }
};

/// Grids use fixed light colours that carry meaning, so the palette does not follow a dark desktop.
QPalette lightPalette()
{
    QPalette palette(surface, surface);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, surface);
    palette.setColor(QPalette::Mid, line);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, accent);
    palette.setColor(QPalette::PlaceholderText, faintInk);
    palette.setColor(QPalette::Disabled, QPalette::Base, surface);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, faintInk);
    // setColor() without a group sets the role for all groups, so the disabled colour has to come
    // second; in the other order `ink` would overwrite it.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, ink);
        palette.setColor(QPalette::Disabled, role, faintInk);
    }
    return palette;
}

} // namespace

void applyLook()
{
    // The application takes ownership of the style.
    QApplication::setStyle(new FlatStyle);
    QApplication::setPalette(lightPalette());
    QApplication::setWindowIcon(icon("app"));

    // installTranslator() does not take ownership, so the application object is made the parent
    // and the translator lives as long as it is needed.
    auto* translator = new QTranslator(qApp);
    // When the file cannot be loaded, Qt's built-in texts stay in use and the start goes on.
    if (translator->load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

} // namespace kelmgz
