// The remittance windows.
#include "finance/ui/RemessaForm.h"

#include "finance/DtmCBR.h"
#include "finance/Remessa.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Telas.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace financeui {

// The titles query belongs to the shared module and not to this window. The window only puts a
// data source and a read-only grid over it, and changes go through the logic's methods behind the
// three buttons.
RemessaCadastroForm::RemessaCadastroForm(finance::TfrmREMESSAcadastro &logica, finance::TdtmCBR &dtm, QWidget *parent)
    : DefaultCleanCBRForm(parent), m_logica(logica), m_dtm(dtm)
{
    setObjectName(QStringLiteral("frmREMESSAcadastro"));
    setWindowTitle(m_logica.Caption(finance::TfrmREMESSAcadastro::caption()));
    auto *raiz = new QVBoxLayout(this);
    auto *paginas = new QTabWidget(this);
    auto *dadosRemessa = new QWidget(paginas);
    paginas->addTab(dadosRemessa, QStringLiteral("Dados da REMESSA"));
    auto *corpo = new QVBoxLayout(dadosRemessa);
    auto *grupo = new QGroupBox(QStringLiteral("Lista de Títulos da Remssa"), dadosRemessa);
    auto *g = new QVBoxLayout(grupo);
    m_fonte = std::make_unique<ui::DataSource>(m_dtm.qryREMESSA_TITULOS);
    grdTitulos = new ui::Grid(grupo);
    grdTitulos->setObjectName(QStringLiteral("grdTitulos"));
    // The model is a child of the grid, while the source it reads is held by m_fonte.
    grdTitulos->setDatasetModel(new ui::DatasetModel(*m_fonte, grdTitulos));
    grdTitulos->setColumns({{"CODIGO", "Cód.", 60}, {"RAZAO", "Razão", 220}, {"VALOR", "Valor R$", 80, false, true, "#,##0.00"},
                            {"DATA", "Dt. Emissão", 80}, {"DTVENCIMENTO", "Dt. Vencimento", 90}, {"HISTORICO", "Histórico", 180},
                            {"REMESSA_REENVIO", "Reenvio", 60}});
    grdTitulos->setReadOnly(true);
    g->addWidget(grdTitulos);
    auto *botoes = new QHBoxLayout;
    btnLimpar = new QPushButton(QStringLiteral("Limpar"), grupo);
    btnLimpar->setObjectName(QStringLiteral("btnLimpar"));
    btnExcluir = new QPushButton(QStringLiteral("Excluir"), grupo);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    btnIncluirTitulos = new QPushButton(QStringLiteral("Incluir Títulos"), grupo);
    btnIncluirTitulos->setObjectName(QStringLiteral("btnIncluirTitulos"));
    botoes->addStretch();
    for (QPushButton *b : {btnLimpar, btnExcluir, btnIncluirTitulos})
        botoes->addWidget(b);
    g->addLayout(botoes);
    corpo->addWidget(grupo);
    raiz->addWidget(paginas);
    fechaLayout(raiz);
    connect(btnIncluirTitulos, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.IncluirTitulos(); }); });
    connect(btnLimpar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.Limpar(); }); });
    // Removes the title the query currently stands on. The emptiness test comes first because
    // CODIGO can only be read from an existing row.
    connect(btnExcluir, &QPushButton::clicked, this, [this] {
        executaHandler([this] {
            if (!m_dtm.qryREMESSA_TITULOS.isEmpty())
                m_logica.ExcluirTitulo(int(core::campo(m_dtm.qryREMESSA_TITULOS, "CODIGO").asInteger()));
        });
    });
    resize(820, 460);
    // Sets the first visibility of the buttons, so it has to come after they exist. Called from
    // the constructor, it runs this class's version even if a subclass overrides it.
    applyState();
}

RemessaCadastroForm::~RemessaCadastroForm() = default;

// active() is tested first, so isEmpty() is not asked of a closed query. With three titles and
// podeExcluir false, confirming is offered but "Limpar" and "Excluir" stay hidden. "Incluir
// Títulos" does not depend on the list, otherwise an empty remittance could never receive its
// first title.
void RemessaCadastroForm::applyState()
{
    // The list's buttons and the confirm button only while the list has a title.
    const bool temTitulo = m_dtm.qryREMESSA_TITULOS.active() && !m_dtm.qryREMESSA_TITULOS.isEmpty();
    btnExcluir->setVisible(temTitulo && m_logica.podeExcluir);
    btnLimpar->setVisible(temTitulo && m_logica.podeExcluir);
    btnIncluirTitulos->setVisible(m_logica.podeIncluir);
    btnConfirmar->setVisible(temTitulo);
}

// Returns true once the logic's step has returned. Whether something was really saved is read
// afterwards by RemessaForm::edita() from FRetornoCadastro.Alterado, not from this result.
bool RemessaCadastroForm::confirmar()
{
    m_logica.Confirmar();
    return true;
}

bool RemessaCadastroForm::cancelar()
{
    m_logica.Cancelar();
    return true;
}

// QDialog brings accept, reject and the window's close button together in done(), so Fecha() runs
// however the editor is left, and before the dialog ends.
void RemessaCadastroForm::done(int resultado)
{
    executaHandler([this] { m_logica.Fecha(); });
    DefaultCleanCBRForm::done(resultado);
}

// The window owns its list logic, but only refers to the data and the billing module, which must
// outlive it.
RemessaForm::RemessaForm(core::TDados &dados, finance::TdtmCBR &dtm, QWidget *parent)
    : ui::ListaForm(parent), m_dados(dados), m_dtm(dtm), m_logica(std::make_unique<finance::TfrmREMESSAmanutencao>(dados, dtm))
{
    setObjectName(QStringLiteral("frmREMESSAmanutencao"));
    setWindowTitle(finance::TfrmREMESSAmanutencao::caption());
    auto *raiz = new QVBoxLayout(this);
    DBGrid = criaGrade(m_logica->qryDefault, QStringLiteral("DBGrid"),
                       {{"ID_CBR_REMESSA", "Cód.", 50}, {"DATA", "Dt. e Hr. Cadastro", 120}, {"IDBANCO", "Banco", 50},
                        {"AGENCIA", "Agência", 60}, {"CONTA", "Conta", 80}, {"CODIGO_CEDENTE", "Cód. Cedente", 80},
                        {"CONVENIO", "Convênio", 80}, {"MODALIDADE", "Modalidade", 70}, {"LOCAL_DE_PAGAMENTO", "Local de Pagamento", 160},
                        {"LOCAL_ARQUIVO", "Arquivo Gerado", 200}, {"DATA_GERACAO", "Dt. e Hr. Geração", 120},
                        {"DATA_PROC_BANCO", "Dt. e Hr. Proc. Banco", 120}},
                       {}, [this] {
                           // The button is looked up when the callback runs, so it does not matter
                           // that it is created further down. Going through the button applies the
                           // same limits to the grid as to F3.
                           if (btnAlterar->isVisible() && btnAlterar->isEnabled())
                               btnAlterar->click();
                       });
    raiz->addWidget(DBGrid, 1);
    auto *barra = new QHBoxLayout;
    // Wraps a plain action so that it runs through executaHandler(). `f` is captured by copy
    // because the wrapper outlives this call. "Novo" and "Alterar" do not use it, since edita()
    // makes that call itself.
    const auto acao = [this](std::function<void()> f) { return [this, f] { executaHandler(f); }; };
    btnNovo = criaBotao(barra, QStringLiteral("F2 | Novo"), QStringLiteral("btnNovo"), [this] { edita(true); });
    btnNovo->setToolTip(QStringLiteral("Inserir novo registro"));
    btnAlterar = criaBotao(barra, QStringLiteral("F3 | Alterar"), QStringLiteral("btnAlterar"), [this] { edita(false); });
    btnDeletar = criaBotao(barra, QStringLiteral("F4 | Cancelar"), QStringLiteral("btnDeletar"), acao([this] { m_logica->CancelarRemessa(); }));
    btnAtualizar = criaBotao(barra, QStringLiteral("F5 | Atualizar"), QStringLiteral("btnAtualizar"), acao([this] { m_logica->Atualizar(); }));
    btnRemessa = criaBotao(barra, QStringLiteral("F6 |  Remessa"), QStringLiteral("btnRemessa"), acao([this] { m_logica->GerarRemessa(); }));
    btnProcessada = criaBotao(barra, QStringLiteral("F7 | Processada"), QStringLiteral("btnProcessada"), acao([this] { m_logica->Processada(); }));
    btnImprimir = criaBotao(barra, QStringLiteral("F8 | Imprimir"), QStringLiteral("btnImprimir"), acao([this] { m_logica->Imprimir(); }));
    btnFechar = criaBotao(barra, QStringLiteral("Fechar"), QStringLiteral("btnFechar"), [this] { close(); });
    raiz->addLayout(barra);
    // Each key presses its button, so caption, key and action stay together. A new function key
    // needs a row here, while "Fechar" has none.
    const std::pair<int, QPushButton *> teclas[] = {{Qt::Key_F2, btnNovo},      {Qt::Key_F3, btnAlterar},   {Qt::Key_F4, btnDeletar},
                                                    {Qt::Key_F5, btnAtualizar}, {Qt::Key_F6, btnRemessa},   {Qt::Key_F7, btnProcessada},
                                                    {Qt::Key_F8, btnImprimir}};
    for (const auto &[tecla, botao] : teclas)
        bindKey(tecla, [botao] {
            // click() ignores a disabled button by itself but still works on a hidden one, so the
            // visibility test is what keeps a key from running an action that mostraEstado() has
            // taken away.
            if (botao->isVisible() && botao->isEnabled())
                botao->click();
        });
}

RemessaForm::~RemessaForm()
{
    // The grid reads the list's query, which goes with the logic before the window's children.
    delete DBGrid;
}

// The billing module must exist before the list opens, because the window keeps a reference to it.
// The test therefore stands ahead of the dereference in the factory.
RemessaForm *RemessaForm::executa(core::TDados &dados, ui::Telas &telas)
{
    if (!finance::dtmCBR)
        throw base::Error(QStringLiteral("O módulo de boletos não foi iniciado."));
    return telas.embute<RemessaForm>([&](QWidget *host) { return new RemessaForm(dados, *finance::dtmCBR, host); });
}

void RemessaForm::showEvent(QShowEvent *event)
{
    ui::ListaForm::showEvent(event);
    // Qt can send a show event each time the embedded window reappears, but FormShow() belongs to
    // the first one only. The flag is set before the handler, so a show event arriving meanwhile
    // does not start it again.
    if (!m_mostrado) {
        m_mostrado = true;
        executaHandler([this] { m_logica->FormShow(); });
    }
}

// podeEditar decides whether the four editing buttons are seen, and podeAlterar() whether they can
// be used. With the first true and the second false they stay visible but grey, and their keys do
// nothing. Printing needs only a row, and "Atualizar" and "Fechar" are not touched.
void RemessaForm::mostraEstado()
{
    const bool linha = m_logica->temLinha();
    const bool aberta = m_logica->podeAlterar();
    btnNovo->setVisible(m_logica->podeIncluir);
    for (QPushButton *b : {btnAlterar, btnDeletar, btnRemessa, btnProcessada}) {
        b->setVisible(m_logica->podeEditar);
        b->setEnabled(aberta);
    }
    btnImprimir->setEnabled(linha);
}

// Runs the editor for a new remittance or the current one, then brings the list up to date. Each
// call has its own logic, declared before the form so that it outlives it. If Alterar() refuses
// the row, no editor opens and the list stays as it was.
void RemessaForm::edita(bool novo)
{
    executaHandler([&] {
        finance::TfrmREMESSAcadastro logica(m_dados, m_dtm);
        if (novo)
            logica.Novo();
        else if (!logica.Alterar(m_logica->idAtual()))
            return;
        RemessaCadastroForm form(logica, m_dtm, this);
        // Points to a local object, so it is valid only while the modal call runs and is cleared
        // straight after.
        editor = &form;
        // Both conditions are needed, since confirmar() accepts the dialog without reporting
        // whether a record changed. Otherwise the list is only refreshed, which also happens after
        // a cancel.
        const bool salvou = ui::telas().modal(form) == QDialog::Accepted && logica.FRetornoCadastro.Alterado;
        editor = nullptr;
        if (!salvou) {
            m_logica->Atualizar();
            return;
        }
        // Reopens the list by the identifier the editor returned. This must precede the test
        // below, which reads LOCAL_ARQUIVO from the current row. A new remittance whose file path
        // is blank is generated, one that already has a path is not, and an altered one waits for
        // F6.
        m_logica->Reabre(QStringLiteral("ID_CBR_REMESSA"), logica.FRetornoCadastro.Identificador);
        // A new remittance goes to its file at once.
        if (novo && core::campo(m_logica->qryDefault, "LOCAL_ARQUIVO").asString().trimmed().isEmpty())
            m_logica->GerarRemessa();
    });
}

} // namespace financeui
