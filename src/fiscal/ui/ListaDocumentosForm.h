// Base of the windows of fiscal-document lists: the period, the search box, the status tabs and
// the list's grid bound to a ListaDocumentos, the column-title click, the total and the mail of
// the current document. A document kind's window lays them out and adds its own pages.
#pragma once

#include "platform/ui/ListaForm.h"

#include <QStringList>

#include <functional>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace core {
class TDados;
}
namespace fiscal {
class ListaDocumentos;
}

namespace fiscalui {

class PainelInutilizacao;

class ListaDocumentosForm : public ui::ListaForm {
    Q_OBJECT
public:
    ~ListaDocumentosForm() override;

    QDateEdit *dtInicial = nullptr, *dtFinal = nullptr;
    ui::Edit *edtLocalizar = nullptr;
    QTabBar *abas = nullptr;
    // The voiding page.
    QLineEdit *edtJustificativa = nullptr, *edtAno = nullptr, *edtModelo = nullptr, *edtSerie = nullptr, *edtInicial = nullptr,
              *edtFinal = nullptr;
    QPushButton *btnEnviarInutilizacao = nullptr, *btnFecharInutilizacao = nullptr;

protected:
    ListaDocumentosForm(core::TDados &dados, QWidget *parent);

    // The logic the window shows.
    virtual fiscal::ListaDocumentos &documentos() = 0;

    // The period's two date fields (dtInicial, dtFinal) on the logic's period.
    void criaPeriodo(QWidget *pai);
    // The search box edtLocalizar: every keystroke asks for the list again, and the latest
    // request is the one that stays.
    void criaBuscaDeDocumentos(QWidget *pai);
    // The status tabs: the tab picked shows its documents.
    void criaAbasDeSituacao(const QStringList &titulos);
    // The grid's title click on the field `campo` of `campos` (the logic's column order): that
    // column searches and orders; then the period takes the focus for a date column, the search
    // box for any other.
    void escolheColuna(const QStringList &campos, const QString &campo, const QList<int> &colunasDeData);
    // The search column's mark on `grade`; its grid column, -1 when the grid does not show it.
    int mostraColunaDeBusca(ui::Grid *grade, const QStringList &campos);
    // "TOTAL DE <documento>  |  " and the list's total.
    QString textoDoTotal(const QString &documento);
    // The mail dialog on the current document; nothing for an empty list.
    void enviaEmail();
    // The voiding page in `pagina`, its panel titled `titulo`: "Enviar" voids the numbers typed
    // (the button off while it runs), "Fechar" runs `fecha`.
    void criaInutilizacao(const QString &titulo, QWidget *pagina, std::function<void()> fecha);
    // The voiding panel filled for the current document; the caller shows its page.
    void preparaInutilizacao();

    // The period and the search text reach the logic before every handler.
    void readState() override;

private:
    core::TDados &m_dadosDaLista;
    PainelInutilizacao *m_painelInutilizacao = nullptr;
};

} // namespace fiscalui
