// The return list window.
#include "finance/ui/RetornoForm.h"

#include "finance/DtmCBR.h"
#include "finance/Retorno.h"

#include "platform/base/Error.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Telas.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace financeui {

// Builds a window with two tabbed grids, a row of status tabs and a button bar over a logic object
// that the window owns. Status tabs and buttons, except the closing one, reach the logic through
// executaHandler, while mostraEstado carries permissions and position back to the buttons and
// reloads the titles when the current return changes. The logic's FormShow runs at the first show
// event, after every widget exists. The grids read queries that live in the logic, so they have to
// be destroyed before it.
RetornoForm::RetornoForm(core::TDados &dados, finance::TdtmCBR &dtm, QWidget *parent)
    : ui::ListaForm(parent), m_logica(std::make_unique<finance::TfrmRETORNOmanutencao>(dados, dtm))
{
    setObjectName(QStringLiteral("frmRETORNOmanutencao"));
    setWindowTitle(finance::TfrmRETORNOmanutencao::caption());
    auto *raiz = new QVBoxLayout(this);
    pgcDados = new QTabWidget(this);
    pgcDados->setObjectName(QStringLiteral("pgcDados"));
    // Both grids receive this callback. It clicks the button instead of calling Processar, so a
    // hidden or disabled button blocks the grid action too. btnProcessar is created further down,
    // which works because the member is read when the callback runs.
    const auto processa = [this] {
        if (btnProcessar->isVisible() && btnProcessar->isEnabled())
            btnProcessar->click();
    };
    DBGrid = criaGrade(m_logica->qryDefault, QStringLiteral("DBGrid"),
                       {{"ID_CBR_RETORNO", "Cód.", 50}, {"DTHORA_CADASTRO", "Dt. e Hr. Cadastro", 120}, {"ARQUIVO_DATA", "Dt. Arquivo", 80},
                        {"ARQUIVO_NOME", "Arq. Nome", 160}, {"SITUACAO_DESCRICAO", "Sit.", 90},
                        {"DTHORA_PROCESSAMENTO", "Dt. e Hr. Processamento", 130}, {"DTHORA_ARQUIVAMENTO", "Dt. e Hr. Arquivamento", 130},
                        {"ARQUIVO_LOCAL", "Arq. Local", 200}, {"ARQUIVO_MD5", "Arq. MD5", 240}},
                       {}, processa);
    grdTitulos = criaGrade(m_logica->qryDefaultTITULOS, QStringLiteral("grdTitulos"),
                           {{"NOSSO_NUMERO", "Nosso Núm..", 90}, {"VALOR_DOCUMENTO", "Valor Doc.", 80, false, true, "#,##0.00"},
                            {"VALOR_PAGO", "Valor Pago", 80, false, true, "#,##0.00"},
                            {"VALOR_RECEBIDO", "Valor Recebido", 90, false, true, "#,##0.00"},
                            {"VALOR_JUROS", "Valor Juros", 80, false, true, "#,##0.00"},
                            {"VALOR_DESCONTO", "Valor Desc.", 80, false, true, "#,##0.00"},
                            {"VALOR_DESPESA", "Valor Despesa", 80, false, true, "#,##0.00"}, {"TITULO_LOCALIZADO", "Localizado", 60},
                            {"TITULO_JALIQUIDADO", "Já Liquidado", 70}, {"TITULO_LIQUIDADO_LIMITEP", "Liq.Lim.Prazo", 70},
                            {"TITULO_RECUSADO", "Recusado", 60}, {"TITULO_SEMREGISTRO", "Sem Registro", 70},
                            {"TIPO_OCORRENCIA_DESC", "Tipo Ocorrência", 160}, {"HISTORICO", "Hist. Proc.", 180},
                            {"FKCLIENTE", "Cliente Cod.", 70}, {"RAZAO", "Cliente Nome", 200}},
                           {}, processa);
    pgcDados->addTab(DBGrid, QStringLiteral("Arquivo"));
    pgcDados->addTab(grdTitulos, QStringLiteral("Itens do Arquivo"));
    raiz->addWidget(pgcDados, 1);
    // The tab index is cast straight to Aba, so the order of these captions has to follow the
    // values of that enumeration.
    tabSituacao = criaAbas({QStringLiteral("Todos"), QStringLiteral("Processados"), QStringLiteral("Não Processados"), QStringLiteral("Arquivados")},
                           QStringLiteral("tabSituacao"), [this](int aba) {
                               executaHandler([this, aba] {
                                   m_logica->FAba = finance::TfrmRETORNOmanutencao::Aba(aba);
                                   // The chosen tab is kept in FAba in either case; the query is
                                   // refreshed here only once the logic has set FAbrirQuery.
                                   if (m_logica->FAbrirQuery)
                                       m_logica->AtualizaConsulta();
                               });
                           });
    raiz->addWidget(tabSituacao);
    auto *barra = new QHBoxLayout;
    // The function is copied into the returned closure because the buttons call it long after this
    // constructor has ended.
    const auto acao = [this](std::function<void()> f) { return [this, f] { executaHandler(f); }; };
    btnNovo = criaBotao(barra, QStringLiteral("F2 | Novo"), QStringLiteral("btnNovo"), acao([this] { m_logica->Novo(); }));
    btnProcessar = criaBotao(barra, QStringLiteral("F3 | Processar"), QStringLiteral("btnProcessar"), acao([this] { m_logica->Processar(); }));
    btnCancelar = criaBotao(barra, QStringLiteral("F4 | Cancelar"), QStringLiteral("btnCancelar"), acao([this] { m_logica->Cancelar(); }));
    btnAtualizar = criaBotao(barra, QStringLiteral("F5 | Atualizar"), QStringLiteral("btnAtualizar"), acao([this] {
                                 m_logica->Atualizar();
                                 // A refresh can stay on the same return, and mostraEstado reloads
                                 // the titles only when the id changes, so they are reopened here
                                 // explicitly.
                                 m_logica->AbreTitulos();
                             }));
    btnImprimir = criaBotao(barra, QStringLiteral("F7 | Imprimir"), QStringLiteral("btnImprimir"), acao([this] { m_logica->Imprimir(); }));
    btnFechar = criaBotao(barra, QStringLiteral("Fechar"), QStringLiteral("btnFechar"), [this] { close(); });
    raiz->addLayout(barra);
    const std::pair<int, QPushButton *> teclas[] = {{Qt::Key_F2, btnNovo}, {Qt::Key_F3, btnProcessar}, {Qt::Key_F4, btnCancelar},
                                                    {Qt::Key_F5, btnAtualizar}, {Qt::Key_F7, btnImprimir}};
    // The button pointer is captured by value, since the table of keys is local to the
    // constructor. A key whose button is hidden or disabled does nothing.
    for (const auto &[tecla, botao] : teclas)
        bindKey(tecla, [botao] {
            if (botao->isVisible() && botao->isEnabled())
                botao->click();
        });
}

RetornoForm::~RetornoForm()
{
    // The grids read the logic's queries, which go before the window's children.
    delete DBGrid;
    // Deleting a child widget detaches it from its Qt parent, so the base destructor does not
    // delete either grid a second time.
    delete grdTitulos;
}

RetornoForm *RetornoForm::executa(core::TDados &dados, ui::Telas &telas)
{
    // The constructor takes the module by reference, so a null pointer must be stopped before it
    // is dereferenced below.
    if (!finance::dtmCBR)
        throw base::Error(QStringLiteral("O módulo de boletos não foi iniciado."));
    return telas.embute<RetornoForm>([&](QWidget *host) { return new RetornoForm(dados, *finance::dtmCBR, host); });
}

void RetornoForm::showEvent(QShowEvent *event)
{
    ui::ListaForm::showEvent(event);
    if (!m_mostrado) {
        // Show events come again whenever the window reappears. The flag is set before the handler
        // runs, so a nested show event does not start FormShow twice.
        m_mostrado = true;
        executaHandler([this] { m_logica->FormShow(); });
    }
}

void RetornoForm::mostraEstado()
{
    // The titles follow the return the user moved to.
    if (m_logica->idAtual() != m_retornoDosTitulos) {
        // The id is stored before the titles are opened, so a nested call for the same return does
        // not load them again. The initial -1 makes a first return with id 10 count as a change.
        m_retornoDosTitulos = m_logica->idAtual();
        m_logica->AbreTitulos();
    }
    const bool aberto = m_logica->aberto();
    btnNovo->setVisible(m_logica->podeIncluir);
    // Permission decides whether the button is seen and an open return whether it is enabled; the
    // grid callback and the F3 key test both.
    btnProcessar->setVisible(m_logica->podeEditar);
    btnProcessar->setEnabled(aberto);
    btnCancelar->setVisible(m_logica->podeExcluir);
    btnCancelar->setEnabled(aberto);
    btnImprimir->setEnabled(m_logica->temLinha());
}

} // namespace financeui
