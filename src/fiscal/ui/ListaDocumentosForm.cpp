// Base of the windows of fiscal-document lists.
#include "fiscal/ui/ListaDocumentosForm.h"

#include "fiscal/ListaDocumentos.h"
#include "fiscal/ui/PainelInutilizacao.h"

#include "core/FrmEmail.h"
#include "core/ui/EmailForm.h"
#include "platform/base/Format.h"
#include "platform/ui/Edits.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace fiscalui {

using namespace Qt::StringLiterals;

// Connects the shared controls of a document list to the logic that the derived window supplies
// through documentos(). A keystroke, a tab or a column title becomes a handler; readState first
// copies the period and the search text, then the logic is asked for the list. The derived window
// must create its logic before calling the functions that build the controls, and must build the
// period and the search box before the first handler runs.
ListaDocumentosForm::ListaDocumentosForm(core::TDados &dados, QWidget *parent) : ui::ListaForm(parent), m_dadosDaLista(dados) {}

ListaDocumentosForm::~ListaDocumentosForm() = default;

void ListaDocumentosForm::criaPeriodo(QWidget *pai)
{
    // The fields start with the logic's own dates, so the first readState writes back the same
    // period.
    dtInicial = new QDateEdit(documentos().DataInicial, pai);
    dtFinal = new QDateEdit(documentos().DataFinal, pai);
    for (QDateEdit *d : {dtInicial, dtFinal}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(u"dd/MM/yyyy"_s);
    }
    dtInicial->setObjectName(u"dtInicial"_s);
    dtFinal->setObjectName(u"dtFinal"_s);
}

void ListaDocumentosForm::criaBuscaDeDocumentos(QWidget *pai)
{
    // The text argument is ignored because readState has already put it in Pesquisa. A fresh
    // request number goes with each search, so an older one can be told from the latest.
    edtLocalizar = criaBusca(pai, u"edtLocalizar"_s, [this](const QString &) {
        executaHandler([this] { documentos().localiza(documentos().NovoPedidoFiltro()); });
    });
    edtLocalizar->setProperty("enterAsTab", false);
}

void ListaDocumentosForm::criaAbasDeSituacao(const QStringList &titulos)
{
    abas = criaAbas(titulos, u"abas"_s, [this](int aba) {
        executaHandler([this, aba] {
            // The tab is stored before the search is requested, so that the request is made for
            // the new tab.
            documentos().Aba = aba;
            documentos().localiza(documentos().NovoPedidoFiltro());
        });
    }, QTabBar::RoundedNorth);
}

void ListaDocumentosForm::escolheColuna(const QStringList &campos, const QString &campo, const QList<int> &colunasDeData)
{
    const int coluna = int(campos.indexOf(campo));
    executaHandler([this, coluna] { documentos().ClicaColuna(coluna); });
    (colunasDeData.contains(coluna) ? static_cast<QWidget *>(dtInicial) : edtLocalizar)->setFocus();
}

int ListaDocumentosForm::mostraColunaDeBusca(ui::Grid *grade, const QStringList &campos)
{
    // value() gives an empty name when idx lies outside the list, where indexing with [] would be
    // invalid.
    return marcaColunaDeBusca(grade, campos.value(documentos().idx));
}

QString ListaDocumentosForm::textoDoTotal(const QString &documento)
{
    return u"TOTAL DE "_s + documento + u"  |  "_s + base::formatFloat(u",0.00"_s, documentos().TotalDaLista());
}

void ListaDocumentosForm::enviaEmail()
{
    if (documentos().CodigoAtual() == 0)
        return;
    core::TFrmEmail email(m_dadosDaLista);
    documentos().PreparaEmail(email);
    coreui::EmailForm::executa(email);
}

void ListaDocumentosForm::criaInutilizacao(const QString &titulo, QWidget *pagina, std::function<void()> fecha)
{
    auto *painel = new PainelInutilizacao(titulo, pagina);
    // These pointers only give access to the panel's fields; the panel remains the owner of its
    // controls.
    edtJustificativa = painel->edtJustificativa;
    edtAno = painel->edtAno;
    edtModelo = painel->edtModelo;
    edtSerie = painel->edtSerie;
    edtInicial = painel->edtInicial;
    edtFinal = painel->edtFinal;
    btnEnviarInutilizacao = painel->btnEnviar;
    btnFecharInutilizacao = painel->btnFechar;
    connect(btnFecharInutilizacao, &QPushButton::clicked, this, std::move(fecha));
    connect(btnEnviarInutilizacao, &QPushButton::clicked, this, [this, painel] {
        // readState does not cover this panel, so its fields are read here into one value, which
        // the handler takes as a copy.
        const fiscal::ListaDocumentos::Inutilizacao d = painel->le<fiscal::ListaDocumentos::Inutilizacao>();
        btnEnviarInutilizacao->setEnabled(false);
        executaHandler([this, d] { documentos().Inutilizar(d); });
        btnEnviarInutilizacao->setEnabled(true);
    });
    auto *l = new QVBoxLayout(pagina);
    l->addWidget(painel);
    l->addStretch();
    m_painelInutilizacao = painel;
}

void ListaDocumentosForm::preparaInutilizacao()
{
    // The panel exists only after criaInutilizacao, which must therefore have been called before.
    m_painelInutilizacao->mostra(documentos().PreparaInutilizacao());
}

void ListaDocumentosForm::readState()
{
    // The three controls are used without a null test, so a window that skips criaPeriodo or
    // criaBuscaDeDocumentos cannot run handlers with this readState.
    fiscal::ListaDocumentos &l = documentos();
    l.DataInicial = dtInicial->date();
    l.DataFinal = dtFinal->date();
    l.Pesquisa = edtLocalizar->text();
}

} // namespace fiscalui
