// A data-aware box of fixed entries that store values of their own ('N' "NFC-e", 'R' "LUCRO REAL"),
// or the chosen entry's position when no values are given.
#pragma once

#include "platform/ui/Edits.h"

#include <QStringList>

namespace coreui {

class ValorCombo : public ui::ComboBox {
public:
    ValorCombo(const QStringList &textos, const QStringList &valores, QWidget *parent) : ui::ComboBox(parent), m_valores(valores)
    {
        addItems(textos);
    }
    QVariant fieldValue() const override
    {
        if (currentIndex() < 0)
            return {};
        return m_valores.isEmpty() ? QVariant(currentIndex()) : QVariant(m_valores.value(currentIndex()));
    }
    void setFieldValue(const QVariant &v) override
    {
        const QString s = v.toString().trimmed();
        setCurrentIndex(v.isNull() ? -1 : m_valores.isEmpty() ? s.toInt() : int(m_valores.indexOf(s)));
    }

private:
    QStringList m_valores;
};

} // namespace coreui
