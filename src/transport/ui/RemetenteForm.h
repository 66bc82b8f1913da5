// The windows of the party registries: the family's record page with the postal-code and CNPJ
// look-ups (buttons and F2 in their fields) over the registration-screen window, and the sender's.
#pragma once

#include "registry/ui/CadastroForm.h"
#include "platform/ui/Telas.h"

namespace core {
class TDados;
}
namespace transport {
class CadastroParte;
}
class QPushButton;

namespace transportui {

// The 27 state abbreviations of the UF drop-downs.
QVector<QPair<QString, QString>> estados();

class ParteForm : public registryui::CadastroForm {
    Q_OBJECT
public:
    ParteForm(transport::CadastroParte &logica, const QVector<registryui::CampoEditor> &campos, const QString &titulo,
              bool imprimeVisivel, QWidget *parent = nullptr);

    QPushButton *btnCEP = nullptr;
    QPushButton *btnCNPJ = nullptr;

    // The record page's fields of the family; `nome` and `cidade` are the member's columns.
    static QVector<registryui::CampoEditor> campos(const QString &colunaPessoa, bool contribuinte);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pesquisaCEP();
    void pesquisaCNPJ();
    transport::CadastroParte &m_parte;
};

class RemetenteForm : public ParteForm {
    Q_OBJECT
public:
    explicit RemetenteForm(transport::CadastroParte &logica, QWidget *parent = nullptr);
    // The menu command: the screen, modal, released when it closes.
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());
};

} // namespace transportui
