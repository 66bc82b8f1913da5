// The sale screen's modes, its creation, show and close sequences, the cashier and order terminal
// states and the key map.
#include "sale/PDV.h"

#include "core/DMEstoque.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

#include <QDateTime>

#include <cmath>

namespace sale {

namespace {

// Holds the state of the sale screen apart from its window: which labels are visible or enabled,
// which page is active, where the focus goes and what the status panels say. FormCreate picks the
// page and its tabs from the sale mode, then FormShow reads the terminal and the user's cash
// register and sets the entry accordingly; mudaPagina runs FormShow again for another page.
// CaixaAberto, idCaixa and FTIpoPDV are the state these steps share. FormKeyDown turns keys into
// actions, mostly through the teclas table, after checking the label flags. Changes reach the
// window through notifica.
const QString kPDV = QStringLiteral("PDV");
const QString kRestaurante = QStringLiteral("RESTAURANTE");
const QString kDelivery = QStringLiteral("DELIVERY");

// The labels habilitacampos shows or hides with the entry.
const char *const kLabelsVenda[] = {"btnVendedor", "btnAvancada", "BtnSuprimento", "btnSangria", "btnImportar", "btnResumo", "btnBuscaPreco",
                                    "btnDelItem", "btnRemoveProduto", "btnCancVenda", "btnFinaliza", "btnReceber", "btnDesconto"};

// The menu entries that need the user's open cash register.
const char *const kMenuComCaixa[] = {"mnVendedor", "mnBuscaAvancada", "mnRemoverItens", "mnDeletaItem", "mnDescontoItem"};

// The flag maps are keyed by this exact text, so spelling and case count: "BtnSuprimento" starts
// with a capital while "btnSangria" does not.
QString s(const char *t) { return QString::fromLatin1(t); }

} // namespace

TFrmPDV::TFrmPDV(core::TDados &dados, core::TDMEstoque &estoque)
    : itens(dados, estoque), qryTabela(dados.Conexao), qryCliente(dados.Conexao), qryFone(dados.Conexao), m_dados(dados)
{
    // The key map reads these flags with value(), which gives false for a name that was never
    // stored. A label left out of these loops would therefore count as hidden and disabled until
    // something sets it.
    for (const char *l : kLabelsVenda) {
        visivel[s(l)] = true;
        habilitado[s(l)] = true;
    }
    for (const char *l : {"btnImprimeItem", "btnImprimirPedidos", "btnTransferirMesa", "btnAtualizaMesa", "btnAbrirMesa", "btnCaixa",
                          "btnTef", "btnGaveta", "btnClientes"}) {
        visivel[s(l)] = true;
        habilitado[s(l)] = true;
    }
    // These entries start disabled and follow the register later: FormShow, AbrirCaixa and
    // abreMenuOpcoes set them again.
    for (const char *m : kMenuComCaixa)
        habilitado[s(m)] = false;
    ligaEventos();
    ligaCiclo();
    ligaCaixa();
    // The callback keeps this, so the form must stay at the same address for as long as DAZuBAL1
    // can report a weight.
    DAZuBAL1.onLePeso = [this](double peso) { DAZuBAL1LePeso(peso); };
}

TFrmPDV::~TFrmPDV() = default;

QString TFrmPDV::campoEmpresa(const char *coluna) const
{
    db::Query &q = m_dados.qryEmpresa;
    // A closed query, no row and a missing column all give empty text. The callers compare with
    // "S", so an option that can't be read counts as switched off.
    if (!q.active() || q.isEmpty() || !q.findField(s(coluna)))
        return {};
    return q.fieldByName(s(coluna)).asString();
}

// Reads the current row of qryTerminal, so the answer depends on the locate that FormCreate and
// CarregaTerminal make after opening the query. Falls back to empty text as campoEmpresa does.
QString TFrmPDV::campoTerminal(const char *coluna) const
{
    db::Query &q = m_dados.qryTerminal;
    if (!q.active() || q.isEmpty() || !q.findField(s(coluna)))
        return {};
    return q.fieldByName(s(coluna)).asString();
}

// The same fallback to empty text, over the qryConfig row that FormCreate reopens.
QString TFrmPDV::campoParametro(const char *coluna) const
{
    db::Query &q = m_dados.qryConfig;
    if (!q.active() || q.isEmpty() || !q.findField(s(coluna)))
        return {};
    return q.fieldByName(s(coluna)).asString();
}

void TFrmPDV::notifica()
{
    // The hook is optional: without a window attached the state still changes and nothing is
    // repainted.
    if (repinta)
        repinta();
}

void TFrmPDV::FormCreate()
{
    m_dados.Habilitacoes(m_dados.aMenu, QStringLiteral("FrmPDV"));
    // All tabs start hidden and the mode branches below show the ones that apply, so counter mode
    // ends with none.
    for (CamposPagina &p : paginas)
        p.abaVisivel = false;
    itens.montaSqlPesquisa();
    m_dados.qryTerminal.close();
    m_dados.qryTerminal.paramByName(QStringLiteral("nome")).setAsString(core::TDados::Getcomputer());
    m_dados.qryTerminal.open();
    m_dados.qryTerminal.locate(QStringLiteral("NOME"), core::TDados::Getcomputer());
    if (!m_dados.vRidadaroda)
        m_dados.ChecaPDV();
    const QString &modo = m_dados.FTIpoPDV;
    const bool pdv = campoTerminal("PDV") == QLatin1String("S");
    // The page of the mode gets its tab regardless of the terminal row; the other two need "S" in
    // their own column. In delivery mode with PDV "S" and RESTAURANTE "N", the delivery and
    // counter tabs show and the tables tab does not.
    if (modo == kDelivery) {
        paginaAtiva = Pagina::Delivery;
        paginas[size_t(Pagina::Delivery)].abaVisivel = true;
        paginas[size_t(Pagina::PDV)].abaVisivel = pdv;
        paginas[size_t(Pagina::Restaurante)].abaVisivel = campoTerminal("RESTAURANTE") == QLatin1String("S");
    } else if (modo == kRestaurante) {
        paginaAtiva = Pagina::Restaurante;
        paginas[size_t(Pagina::Restaurante)].abaVisivel = true;
        paginas[size_t(Pagina::PDV)].abaVisivel = pdv;
        paginas[size_t(Pagina::Delivery)].abaVisivel = campoTerminal("DELIVERY") == QLatin1String("S");
        m_dados.qryMesas.close();
        m_dados.qryMesas.open();
    } else {
        // The counter page is active with its tab hidden: the counter shows no tab strip.
        paginaAtiva = Pagina::PDV;
    }
    qryTabela.close();
    qryTabela.setSql(QStringLiteral("select * from TABELA_PRECO where FKEMPRESA=:EMP order by DESCRICAO"));
    qryTabela.paramByName(QStringLiteral("EMP")).setAsInteger(m_dados.idEmpresa);
    qryTabela.open();
    m_dados.qryConfig.close();
    m_dados.qryConfig.open();
    // Anything other than "S", a missing column included, is stored as "N", so later tests meet
    // just these two values.
    ehCaixaRapido = campoEmpresa("CAIXA_RAPIDO") == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
    timerInatividade = false;
    // Without a pedeLogin hook neither the terminal check nor the sign-in happens here; FormShow
    // still checks the terminal through CarregaTerminal.
    if (!m_dados.vRidadaroda && pedeLogin) {
        // The terminal program: a computer without its terminal row sells nothing, so it is told
        // before anybody signs in.
        if (!m_dados.qryTerminal.locate(QStringLiteral("NOME"), core::TDados::Getcomputer())) {
            fechar = true;
            ui::dialogs().error(QStringLiteral("Terminal não cadastrado!"));
            notifica();
            return;
        }
        pedeLogin();
    }
}

// Reads the terminal row afresh and sets TerminalCaixa, which decides between the cashier and
// order branches of FormShow. When the row is missing, fechar is raised before the throw: that
// flag is how the handler in FormShow tells this error, which ends the show, from those it can
// continue after.
void TFrmPDV::CarregaTerminal()
{
    m_dados.qryTerminal.close();
    m_dados.qryTerminal.paramByName(QStringLiteral("nome")).setAsString(core::TDados::Getcomputer());
    m_dados.qryTerminal.open();
    if (!m_dados.qryTerminal.locate(QStringLiteral("NOME"), core::TDados::Getcomputer())) {
        fechar = true;
        throw base::Error(QStringLiteral("Terminal não cadastrado!"));
    }
    m_dados.TerminalCaixa = campoTerminal("EH_CAIXA") == QLatin1String("S");
}

// Runs at the first show and again at each mudaPagina, so each step must bear being repeated.
// CarregaTerminal has to come before the TerminalCaixa test, and the register must be known before
// mostraCaixa and the menu entries after the try block use CaixaAberto.
void TFrmPDV::FormShow()
{
    try {
        visivel[s("btnResumo")] = true;
        m_dados.tela = kPDV;
        PesquisaProduto = true;
        visivel[s("btnTef")] = campoTerminal("USA_TEF") == QLatin1String("S");
        visivel[s("btnDesconto")] = campoEmpresa("DESCONTO_ITEM_PDV") == QLatin1String("S");
        colunaEstFiscalVisivel = campoEmpresa("EXIBE_ESTOQUE_FISCAL") == QLatin1String("S");
        visivel[s("btnResumo")] = campoEmpresa("EXIBE_RESUMO_CAIXA") == QLatin1String("S");
        ConfiguraEdicao();
        CarregaTerminal();
        m_dados.qryMesas.close();
        m_dados.qryMesas.open();
        if (m_dados.TerminalCaixa) {
            db::Query q(m_dados.Conexao);
            q.setSql(QStringLiteral("select CODIGO, DATA_ABERTURA, LOTE, SITUACAO from contas where id_usuario=:id AND SITUACAO='A'"));
            q.paramByName(QStringLiteral("id")).setAsInteger(m_dados.idUsuario);
            q.open();
            // No row means that this user has no open register; one opened by another user does
            // not count, since the query filters by id_usuario.
            CaixaAberto = !q.isEmpty() && q.fieldByName(QStringLiteral("SITUACAO")).asString() == QLatin1String("A");
            if (CaixaAberto) {
                // Takes over the register already open, so the user goes on with the same account
                // and lot; mostraCaixa later looks up the account name by this idCaixa.
                m_dados.idCaixa = q.fieldByName(QStringLiteral("CODIGO")).asInteger();
                m_dados.Lote = q.fieldByName(QStringLiteral("LOTE")).asInteger();
                habilitacampos(true);
                foco = nomeCampoProduto();
                lbl_StatusCaixa = QStringLiteral("CAIXA ABERTO");
                btnCaixaCaption = QStringLiteral("F2 | Fechar Caixa");
                btnCaixaTag = 2;
            } else {
                // Padded to 24 characters: the 14 of the text are followed by 10 spaces.
                btnCaixaCaption = QStringLiteral("F2 Abrir Caixa").leftJustified(24, QLatin1Char(' '));
                btnCaixaTag = 1;
                habilitacampos(false);
                lbl_StatusCaixa = QStringLiteral("CAIXA FECHADO");
            }
        } else {
            // An order terminal takes orders that a cashier finishes later.
            Caption = QStringLiteral("PV - Pedido de Venda");
            paineis[0] = QStringLiteral("PRÉ-VENDA");
            paineis[1] = QStringLiteral("Usuário:") + m_dados.vUsuario;
            paineis[2] = QStringLiteral("Vendedor:");
            habilitacampos(true);
            // Disabled after habilitacampos, which changes visibility and panels but not these
            // flags. With them false, FormKeyDown refuses F2, F5, F8, F9 and F10 on an order
            // terminal.
            for (const char *l : {"btnCaixa", "btnImportar", "btnResumo", "btnSangria", "BtnSuprimento"})
                habilitado[s(l)] = false;
        }
        // Must follow habilitacampos, which sets the entry panels of all pages at once and would
        // otherwise overwrite what is decided for the table.
        if (paginaAtiva == Pagina::Restaurante)
            HabilitaMesa(); // the tables page takes items only for an occupied table
        if (paginaAtiva == Pagina::PDV && retomaVenda)
            retomaVenda();
    } catch (const base::Error &e) {
        // An error that did not raise fechar is told, and the method then carries on below with
        // CaixaAberto as it stood at the throw.
        ui::dialogs().error(e.message());
        if (fechar) {
            notifica();
            return;
        }
    }
    mostraCaixa();
    foco = nomeCampoProduto();
    ConfiguraBalanca();
    timerInatividade = CaixaAberto;
    lblOciosoVisivel = campoEmpresa("BLOQUEIO_INATIVIDADE") == QLatin1String("S");
    CarregaFundo();
    // The menu entries are set last, from the final CaixaAberto, and so also after an error that
    // let the show continue.
    for (const char *m : kMenuComCaixa)
        habilitado[s(m)] = CaixaAberto;
    notifica();
}

void TFrmPDV::mostraCaixa()
{
    // The order terminal keeps its own caption and "PRÉ-VENDA" panel.
    if (!m_dados.TerminalCaixa)
        return;
    // Relies on idCaixa belonging to the open register, so callers settle both before the call. An
    // account that is not found gives an empty name in the panel and in vConta.
    if (CaixaAberto) {
        db::Query q(m_dados.Conexao);
        q.setSql(QStringLiteral("select DESCRICAO from CONTAS where CODIGO=:C"));
        q.paramByName(QStringLiteral("C")).setAsInteger(m_dados.idCaixa);
        q.open();
        const QString conta = q.isEmpty() ? QString() : q.field(0).asString();
        Caption = QStringLiteral(" PDV - Venda de Balcão");
        paineis[0] = QStringLiteral("Conta:") + conta;
        paineis[1] = QStringLiteral("Usuário:") + m_dados.vUsuario;
        m_dados.vConta = conta;
    } else {
        Caption = QStringLiteral(" ");
        paineis[0].clear();
        paineis[1].clear();
        paineis[3].clear();
        m_dados.vConta.clear();
    }
}

void TFrmPDV::habilitacampos(bool campos)
{
    // The general setting comes first and the lists of the mode come after it and win. In tables
    // mode with campos true, btnImportar is made visible here and hidden again below; the other
    // order would leave it showing.
    for (const char *l : kLabelsVenda)
        visivel[s(l)] = campos;
    for (CamposPagina &p : paginas)
        p.painelHabilitado = campos;
    // The mode text decides here, not paginaAtiva, so both must agree; mudaPagina sets them
    // together. A mode that is neither delivery nor tables is treated as the counter.
    const QString &modo = m_dados.FTIpoPDV;
    auto mostra = [this](std::initializer_list<const char *> nomes, bool v) {
        for (const char *n : nomes)
            visivel[s(n)] = v;
    };
    if (modo == kDelivery) {
        mostra({"btnImprimeItem", "btnImprimirPedidos"}, true);
        mostra({"btnAtualizaMesa", "btnTransferirMesa", "btnImportar", "btnAvancada", "btnRemoveProduto", "btnAbrirMesa"}, false);
    } else if (modo == kRestaurante) {
        mostra({"btnTransferirMesa", "btnImprimirPedidos", "btnImprimeItem", "btnAtualizaMesa", "btnAbrirMesa"}, true);
        mostra({"btnImportar", "btnAvancada", "btnRemoveProduto"}, false);
    } else {
        mostra({"btnImprimeItem", "btnImprimirPedidos", "btnTransferirMesa", "btnAtualizaMesa", "btnAbrirMesa"}, false);
        mostra({"btnImportar", "btnAvancada", "btnRemoveProduto"}, true);
    }
    notifica();
}

std::array<int, 4> TFrmPDV::AjustaLayout(int largura)
{
    // The shares add up to 1, but each part is rounded alone: a width of 1000 gives 210, 210, 220
    // and 360, while 1366 gives 287, 287, 301 and 492, which add up to 1367.
    const auto parte = [largura](double f) { return int(std::lround(largura * f)); };
    return {parte(0.21), parte(0.21), parte(0.22), parte(0.36)};
}

void TFrmPDV::AbrirCaixa()
{
    m_dados.tela = kPDV;
    m_dados.idCaixa = 0; // F2 opens only while the user has no register open
    // The screen's own hook goes first and the shared one is the fallback. With neither set,
    // idCaixa keeps its zero and the method ends below as if the user had given up.
    if (abreCaixa)
        abreCaixa();
    else if (janelasDaVenda().abreCaixa)
        janelasDaVenda().abreCaixa(m_dados);
    // The zero stored above makes this test work: a positive id can only have been set while the
    // register was being opened. On return the screen state stays as it was.
    if (m_dados.idCaixa <= 0)
        return;
    CaixaAberto = true;
    habilitacampos(true);
    foco = paginaAtiva == Pagina::Restaurante ? s("DBCtrlGrid1") : paginaAtiva == Pagina::Delivery ? s("edtFone") : nomeCampoProduto();
    btnCaixaCaption = QStringLiteral("F2 | Fechar Caixa").leftJustified(24, QLatin1Char(' '));
    btnCaixaTag = 2;
    lbl_StatusCaixa = QStringLiteral("CAIXA ABERTO");
    mostraCaixa();
    for (const char *m : kMenuComCaixa)
        habilitado[s(m)] = true;
    timerInatividade = campoEmpresa("BLOQUEIO_INATIVIDADE") == QLatin1String("S");
    notifica();
}

void TFrmPDV::GravaVendedor(int idVendedor)
{
    // Needs both an open sale and an open register; otherwise the call does nothing and tells
    // nobody.
    if (!qryVenda.active() || qryVenda.isEmpty() || !CaixaAberto)
        return;
    qryVenda.edit();
    qryVenda.fieldByName(QStringLiteral("FK_VENDEDOR")).setAsInteger(idVendedor);
    db::unitOfWork(m_dados.Conexao, [&] { qryVenda.post(); });
}

void TFrmPDV::mudaPagina(Pagina p)
{
    paginaAtiva = p;
    // Has to change before FormShow runs, because habilitacampos chooses the buttons by this text.
    m_dados.FTIpoPDV = p == Pagina::Delivery ? kDelivery : p == Pagina::Restaurante ? kRestaurante : kPDV;
    pagina().produto.clear();
    paginas[size_t(Pagina::Restaurante)].produto.clear(); // whichever page comes, the tables' entry starts empty
    if (p != Pagina::PDV && vendaAtual() > 0) {
        // The tables and delivery pages work on the sale of a table or a customer, chosen there:
        // the counter's sale must not take their items.
        gravaCabecalho();
        // The header is saved while its query is still open, and only then are the items and the
        // sale closed. After this vendaAtual gives 0, so no sale is current on the new page until
        // one is opened there.
        qryItem.close();
        qryVenda.close();
        qryVendaCalcFields();
    }
    FormShow();
}

bool TFrmPDV::FormCloseQuery()
{
    // A refusal returns before anything is touched: queries, scale and fechar keep their state.
    if (!ui::dialogs().confirmacao(QStringLiteral("Deseja sair do PDV?"),
                                   QStringLiteral("O PDV será fechado, certifique de salvar suas alterações.")))
        return false;
    if (qryVenda.active()) {
        const auto estado = qryVenda.state();
        // On the counter page a header still being edited or inserted is saved before closing. On
        // the other pages a header that was only being inserted is dropped, so that leaving
        // creates no sale.
        if (paginaAtiva == Pagina::PDV && (estado == db::DatasetState::Edit || estado == db::DatasetState::Insert)) {
            db::unitOfWork(m_dados.Conexao, [&] { qryVenda.post(); });
        } else if (estado == db::DatasetState::Insert) {
            qryVenda.cancel();
        }
    }
    qryItem.close();
    qryVenda.close();
    qryPesqProd.close();
    // Deactivates the scale only if it is active, since the screen may never have started it.
    if (DAZuBAL1.Ativo())
        DAZuBAL1.Desativar();
    fechar = true;
    return true;
}

QStringList TFrmPDV::menuOpcoes()
{
    // These are only captions: the keys themselves are handled in FormKeyDown, so a shortcut
    // changed there must be changed here too. The lone "-" stands between the general entries and
    // those for tables.
    return {QStringLiteral("F2 - Abrir/Fechar Caixa"), QStringLiteral("F3 - Vendedor"), QStringLiteral("F4 - Busca Avançada"),
            QStringLiteral("F11 - Remover Itens"), QStringLiteral("DEL - Deleta Item"), QStringLiteral("Ctrl+D - Desconto Item"),
            QStringLiteral("Ctrl+A - Abrir Gaveta"), QStringLiteral("Ctrl + R | Receber"), QStringLiteral("Ctrl+L - Busca Preço"),
            QStringLiteral("Ctrl+T - Administrativo TEF"), QStringLiteral("Ctrl+I - Reimprimir NFCe"),
            QStringLiteral("Ctrl+P - Reimprimir Pedido"), QStringLiteral("-"), QStringLiteral("Atalhos p/ Módulo Mesas"),
            QStringLiteral("Ctrl+S - Imprimir Pedido"), QStringLiteral("Ctrl+N - Abrir Mesa"), QStringLiteral("Ctrl+E - Imprimir Item"),
            QStringLiteral("Ctrl+B - Transferir Mesa"), QStringLiteral("Ctrl+M - Atualiza Mesas")};
}

void TFrmPDV::abreMenuOpcoes()
{
    // Each opening reads the register again: the entries follow the user's open register.
    db::Query q(m_dados.Conexao);
    q.setSql(QStringLiteral("select count(*) from contas where id_usuario=:id AND SITUACAO='A'"));
    q.paramByName(QStringLiteral("id")).setAsInteger(m_dados.idUsuario);
    q.open();
    // count(*) without grouping returns exactly one row even when nothing matches, so the field
    // can be read without an isEmpty test.
    const bool aberto = q.field(0).asInteger() > 0;
    for (const char *m : kMenuComCaixa)
        habilitado[s(m)] = aberto;
    notifica();
}

bool TFrmPDV::executaTecla(const QString &nome)
{
    const auto it = teclas.constFind(nome);
    if (it == teclas.constEnd() || !it.value())
        return true; // the key belongs to a screen not built here: nothing happens
    // The first part fetches the stored action and the last parentheses run it; the repaint comes
    // after, so that it shows what the action changed.
    it.value()();
    notifica();
    return true;
}

// Returns true when the key was used up here and false when it was not, as for Del inside typed
// text. focoAtual is the name of the focused control, compared as text with the names given by
// nomeCampoProduto.
bool TFrmPDV::FormKeyDown(int tecla, Qt::KeyboardModifiers mods, const QString &focoAtual)
{
    const bool ctrl = mods & Qt::ControlModifier;
    // Every case in this block returns, so a key pressed with Ctrl never reaches the plain keys
    // below: Ctrl+F2 gives false and does not touch the register.
    if (ctrl) {
        switch (tecla) {
        case Qt::Key_A:
            return visivel.value(s("btnGaveta")) ? executaTecla(s("Ctrl+A")) : false;
        case Qt::Key_R:
            if (!visivel.value(s("btnReceber")))
                return false;
            // The flag and the lot are set before the action so that it can read them while it
            // runs; the flag is lowered once it returns.
            m_dados.vLancamentoCaixa = true;
            m_dados.vidLote = m_dados.Lote;
            executaTecla(s("Ctrl+R"));
            m_dados.vLancamentoCaixa = false;
            return true;
        case Qt::Key_L:
            return visivel.value(s("btnBuscaPreco")) ? executaTecla(s("Ctrl+L")) : false;
        case Qt::Key_C:
            return visivel.value(s("btnClientes")) ? executaTecla(s("Ctrl+C")) : false;
        case Qt::Key_P: return executaTecla(s("Ctrl+P"));
        case Qt::Key_I: return executaTecla(s("Ctrl+I"));
        case Qt::Key_T: return executaTecla(s("Ctrl+T"));
        case Qt::Key_D: return executaTecla(s("Ctrl+D"));
        case Qt::Key_S: return executaTecla(s("Ctrl+S"));
        case Qt::Key_E: return executaTecla(s("Ctrl+E"));
        case Qt::Key_B: return executaTecla(s("Ctrl+B"));
        case Qt::Key_M: return executaTecla(s("Ctrl+M"));
        case Qt::Key_N: return executaTecla(s("Ctrl+N"));
        default: return false;
        }
    }
    // The label tested and the action run have separate names. F3 and F11 test menu entries, which
    // follow the open register, while the other keys using this helper test buttons.
    const auto porLabel = [this](const char *label, const char *nome) {
        return habilitado.value(s(label)) ? executaTecla(s(nome)) : false;
    };
    switch (tecla) {
    case Qt::Key_Escape:
        // While the counter's search list is showing, Esc is not taken as a wish to leave the
        // screen.
        if (paginas[size_t(Pagina::PDV)].buscaVisivel)
            return false;
        if (ui::dialogs().question(QStringLiteral("Tem certeza de que deseja sair?"), QStringLiteral("Confirmação"))) {
            if (campoEmpresa("PEDIR_LOGIN_OPERADOR") == QLatin1String("S"))
                m_dados.vPDVFechado = true;
            FormCloseQuery();
            notifica();
        }
        return true;
    case Qt::Key_F2:
        if (!habilitado.value(s("btnCaixa")))
            return false;
        return executaTecla(s("F2")); // btnCaixaClick: opens or closes the register
    case Qt::Key_F3: return porLabel("mnVendedor", "F3");
    case Qt::Key_F4: return porLabel("btnAvancada", "F4");
    case Qt::Key_F5: return porLabel("btnImportar", "F5");
    case Qt::Key_F6: return porLabel("btnCancVenda", "F6");
    case Qt::Key_F7:
        if (!habilitado.value(s("btnFinaliza")))
            return false;
        // F7 calls its own hook instead of going through teclas; when the button is enabled the
        // key counts as used even with no hook set.
        if (finalizaVenda)
            finalizaVenda();
        notifica();
        return true;
    case Qt::Key_F8: return porLabel("btnResumo", "F8");
    case Qt::Key_F9: return porLabel("btnSangria", "F9");
    case Qt::Key_F10: return porLabel("BtnSuprimento", "F10");
    case Qt::Key_F11: return porLabel("mnRemoverItens", "F11");
    case Qt::Key_F12:
        // With the tables entry disabled the key is used up but the focus stays put, since the
        // product field can't take an item then.
        if (paginaAtiva == Pagina::Restaurante && !pagina().painelHabilitado)
            return true;
        foco = nomeCampoProduto();
        notifica();
        return true;
    case Qt::Key_Delete: {
        if (!habilitado.value(s("mnDeletaItem")))
            return false;
        // Del removes an item only from one of the item grids or from the active page's product
        // field while it is empty. With "12" typed in that field, the key is left to edit the
        // text.
        const bool naGrade = focoAtual == QLatin1String("DBGridP") || focoAtual == QLatin1String("DBGridR") ||
                             focoAtual == QLatin1String("DBGridD");
        const bool campoVazio = focoAtual == nomeCampoProduto() && pagina().produto.isEmpty();
        if (!naGrade && !campoVazio)
            return false; // Del edits the typed text
        return executaTecla(s("Del"));
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The arrows are taken only from the product field, on whichever page is active; elsewhere
        // they keep their normal use.
        if (focoAtual != nomeCampoProduto())
            return false;
        EdtProdutoPKeyDown(tecla);
        notifica();
        return true;
    default: return false;
    }
}

// Makes the given sale the current one: the master is opened first and the items after it, then
// the computed values are refreshed. A code that matches no sale leaves the master empty, and
// vendaAtual then gives 0.
void TFrmPDV::abreVenda(int codigo)
{
    qryVenda.close();
    qryVenda.setSql(sqlVenda());
    qryVenda.setUpdateTable(QStringLiteral("VENDAS_MASTER"));
    qryVenda.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    qryVenda.open();
    qryItem.close();
    qryItem.open();
    qryVendaCalcFields();
    notifica();
}

int TFrmPDV::vendaAtual() const
{
    // The cast only allows the query's accessors to be called from a const method; nothing is
    // changed. Zero stands for no sale, whether the query is closed or empty.
    auto &v = const_cast<db::Query &>(qryVenda);
    return v.active() && !v.isEmpty() ? v.fieldByName(QStringLiteral("CODIGO")).asInteger() : 0;
}

// The name goes into foco and is compared with focoAtual in FormKeyDown, so it must match the
// window's control exactly. Case differs between pages: "EdtProdutoP" but "edtProdutoR".
QString TFrmPDV::nomeCampoProduto() const
{
    switch (paginaAtiva) {
    case Pagina::Restaurante: return s("edtProdutoR");
    case Pagina::Delivery: return s("edtProdutoD");
    default: return s("EdtProdutoP");
    }
}

QString TFrmPDV::nomeCampoQtd() const
{
    switch (paginaAtiva) {
    case Pagina::Restaurante: return s("edtQtdR");
    case Pagina::Delivery: return s("EdtQtdD");
    default: return s("edtQtdP");
    }
}

QString TFrmPDV::nomeCampoPreco() const
{
    switch (paginaAtiva) {
    case Pagina::Restaurante: return s("edtPrecoR");
    case Pagina::Delivery: return s("EdtPrecoD");
    default: return s("edtPrecoP");
    }
}

QString TFrmPDV::nomeCampoObs() const
{
    // Empty text on the counter page, so a caller must be ready for a page that has no notes
    // field.
    return paginaAtiva == Pagina::Restaurante ? s("edtOBSR") : paginaAtiva == Pagina::Delivery ? s("edtObsD") : QString();
}

} // namespace sale
