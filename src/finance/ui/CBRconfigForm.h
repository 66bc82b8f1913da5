// The window of the bank-slip settings, "Configurações da Cobrança": the folders and layout, and
// the bank's collection data, over TfrmCBRconfig.
#pragma once

#include "finance/ui/DefaultCBRForm.h"

#include <QMap>

#include <memory>

namespace core {
class TDados;
}
namespace finance {
class TfrmCBRconfig;
}
namespace ui {
class DataSource;
class FieldLink;
class Telas;
} // namespace ui

namespace financeui {

class CBRconfigForm : public DefaultCleanCBRForm {
    Q_OBJECT
public:
    CBRconfigForm(finance::TfrmCBRconfig &logica, QWidget *parent = nullptr);
    ~CBRconfigForm() override;

    // MnBoletoConfig: the screen shown modally over the current company's settings.
    static void executa(core::TDados &dados, ui::Telas &telas);

    QWidget *controle(const QString &campo) const { return m_controles.value(campo); }

protected:
    void showEvent(QShowEvent *event) override;
    void readState() override;
    void applyState() override;
    bool confirmar() override;
    bool cancelar() override;

private:
    finance::TfrmCBRconfig &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    QMap<QString, ui::FieldLink *> m_links;
    QMap<QString, QWidget *> m_controles;
};

} // namespace financeui
