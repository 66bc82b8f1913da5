// TSWHDBLookupComboBox: a data-bound lookup list painted in a highlight colour while focused.
#pragma once

#include "platform/ui/LookupCombo.h"

#include <QColor>

namespace ui {

class TSWHDBLookupComboBox : public ui::LookupCombo {
    Q_OBJECT
public:
    // The default highlight, a light cream.
    static QColor corPadrao() { return QColor(254, 243, 214); }

    explicit TSWHDBLookupComboBox(QWidget *parent = nullptr);

    QColor MudarColor = corPadrao();
    // The colour the list is painted in now.
    QColor corAtual() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void pinta(const QColor &cor);
};

} // namespace ui
