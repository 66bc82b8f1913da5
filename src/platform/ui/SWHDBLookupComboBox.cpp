// The focus-highlighted lookup list.
#include "platform/ui/SWHDBLookupComboBox.h"

#include <QApplication>

namespace ui {

// Paints the list with MudarColor on focus in and with the application's base colour on focus out,
// both through pinta.
TSWHDBLookupComboBox::TSWHDBLookupComboBox(QWidget *parent) : ui::LookupCombo(parent) {}

QColor TSWHDBLookupComboBox::corAtual() const
{
    return palette().color(QPalette::Base);
}

void TSWHDBLookupComboBox::pinta(const QColor &cor)
{
    QPalette pal = palette();
    for (auto papel : {QPalette::Base, QPalette::Button, QPalette::Window})
        pal.setColor(papel, cor);
    setPalette(pal);
}

void TSWHDBLookupComboBox::focusInEvent(QFocusEvent *event)
{
    ui::LookupCombo::focusInEvent(event);
    pinta(MudarColor);
}

void TSWHDBLookupComboBox::focusOutEvent(QFocusEvent *event)
{
    ui::LookupCombo::focusOutEvent(event);
    // Read from the application, because this widget's own palette holds the highlight by now.
    pinta(QApplication::palette().color(QPalette::Base)); // the window colour again
}

} // namespace ui
