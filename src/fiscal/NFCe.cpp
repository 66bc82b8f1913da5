// The NFC-e screen's list: period, status tab, search column and order, each value bound.
#include "fiscal/NFCe.h"

#include "fiscal/DmNFe.h"
#include "fiscal/ItensRecibo.h"
#include "fiscal/Situacao.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"

namespace fiscal {

using core::campo;
using namespace Qt::StringLiterals;

namespace {

// Builds and runs the receipt list's query and reads the settings it depends on. localiza turns
// the period, Pesquisa, idx, Aba and vOrdem into conditions and an order, then swaps them in for
// the marker at the end of this text; the condition before the marker lets each added one begin
// with "and". abreEmpresa has to run before empresa, parametro, terminalCampo and
// preparaImpressora, which only read the rows it opened.
const QString kLista =
    u"select vm.*, p.RAZAO, p.WHATSAPP, p.EMAIL1, c.DESCRICAO as CAIXA, v.NOME as VENDEDOR, u.LOGIN "
    "from NFCE_MASTER vm left join PESSOA p on p.CODIGO = vm.ID_CLIENTE "
    "left join CONTAS c on c.CODIGO = vm.FK_CAIXA left join VENDEDORES v on v.CODIGO = vm.FK_VENDEDOR "
    "left join USUARIOS u on u.CODIGO = vm.FK_USUARIO where vm.CODIGO > 0 /*where*/"_s;

// The column each search index filters on, and whether "search anywhere" applies to it.
struct ColunaPesquisa {
    const char *expressao;
    bool porParte;
};

// Indexed by idx, in the order of TitulosDasColunas. The two nullptr entries are the date (2),
// which takes no text search, and the total (9), which localiza compares as an amount.
const ColunaPesquisa kColunas[] = {
    {"vm.SERIE", false},        {"vm.NUMERO", false},   {nullptr, false},       {"vm.CHAVE", true},
    {"vm.PROTOCOLO", true},     {"vm.CPF_NOTA", false}, {"c.DESCRICAO", true},  {"u.LOGIN", true},
    {"v.NOME", true},           {nullptr, false},       {"vm.FK_VENDA", true},
};

// The caller appends vOrdem at the end, so the direction applies to the last expression only: idx
// 1 with " DESC" sorts the series ascending and the numbers within each series descending. Indexes
// 0 and 1 and unknown ones share the default.
QString ordemDaColuna(int idx)
{
    switch (idx) {
    case 2: return u"vm.DATA_EMISSAO"_s;
    case 3: return u"vm.CHAVE"_s;
    case 4: return u"vm.PROTOCOLO"_s;
    case 5: return u"vm.CPF_NOTA"_s;
    case 6: return u"c.DESCRICAO"_s;
    case 7: return u"vm.SERIE, u.LOGIN"_s;
    case 8: return u"vm.SERIE, v.NOME"_s;
    case 9: return u"vm.SERIE, vm.TOTAL"_s;
    case 10: return u"vm.SERIE, vm.FK_VENDA"_s;
    default: return u"vm.SERIE, vm.NUMERO"_s;
    }
}

} // namespace

TfrmNFCe::TfrmNFCe(core::TDados &dados, TdmNFe &dmNFe, core::TDMEstoque &estoque)
    : ListaDocumentos(dados, u"Localizar <<"_s, {u"NFCE_MASTER"_s, u"65"_s, SituacaoNFCe::Inutilizado}),
      qryNFCe(dados.Conexao), qryItens(dados.Conexao), m_dados(dados), m_nfe(dmNFe), m_estoque(estoque),
      m_empresa(dados.Conexao), m_parametros(dados.Conexao), m_terminal(dados.Conexao)
{
    DataInicial = QDate(base::Clock::today().year(), base::Clock::today().month(), 1);
    DataFinal = base::Clock::today();
}

TfrmNFCe::~TfrmNFCe() = default;

const QStringList &TfrmNFCe::LetrasDasAbas()
{
    static const QStringList letras{u"T"_s, u"D"_s, u"I"_s, u"G"_s, u"O"_s, u"C"_s, u"X"_s};
    return letras;
}

const QStringList &TfrmNFCe::TitulosDasColunas()
{
    static const QStringList titulos{u"Série"_s, u"Número"_s,  u"Dt.Emissão"_s, u"Chave"_s,
                                     u"Protocolo"_s, u"CPF"_s, u"Caixa"_s,      u"Usuário"_s,
                                     u"Vendedor"_s,  u"Total"_s, u"Nº Pedido"_s};
    return titulos;
}

void TfrmNFCe::FormCreate()
{
    m_dados.Habilitacoes(m_dados.aMenu, u"frmNFCe"_s);
    db::Query &r = m_dados.qryPermissoesBotao;
    // Without a permission row the right stays off. first() runs only once the query is known to
    // have rows, and places it before EDITAR is read.
    podeEditar = r.active() && !r.isEmpty() && (r.first(), campo(r, "EDITAR").asString() == u"S"_s);
}

void TfrmNFCe::FormShow()
{
    abreEmpresa();
    if (m_terminal.isEmpty())
        ui::dialogs().warning(u"Terminal não cadastrado!"_s);
    // The first click on the active column 0 turns the order descending: newest first.
    idx = 0;
    vOrdem = u" ASC"_s;
    ClicaColuna(0);
}

void TfrmNFCe::localiza(quint64 pedido)
{
    // Requests are numbered as they are made; an older one that arrives late is dropped.
    if (!serve(pedido))
        return;
    abreEmpresa();
    QString filtro = u" and vm.FKEMPRESA = :EMPRESA and vm.DATA_EMISSAO between :INICIO and :FIM"_s;
    QVariantMap p{{u"EMPRESA"_s, m_dados.idEmpresa}, {u"INICIO"_s, DataInicial}, {u"FIM"_s, DataFinal}};
    const QString texto = Pesquisa.trimmed();
    if (!texto.isEmpty() && idx >= 0 && idx <= 10) {
        if (idx == 9) {
            bool ok = false;
            // A decimal comma is accepted: "12,50" becomes 12.5 and lists totals of 12.50 and
            // above. Text that does not parse adds no condition.
            const double total = QString(texto).replace(u',', u'.').toDouble(&ok);
            if (ok) {
                filtro += u" and vm.TOTAL >= :TOTAL"_s;
                p.insert(u"TOTAL"_s, QVariant::fromValue(base::Currency::fromDouble(total)));
            }
        } else if (const ColunaPesquisa &c = kColunas[idx]; c.expressao) {
            // With "S" in the setting, "123" is searched as "%123%" in the columns that allow it;
            // otherwise as "123%", a match from the start. The cast lets columns that are not text
            // be compared with like.
            const QString parte = c.porParte && empresa("PESQUISA_POR_PARTE") == u"S"_s ? u"%"_s : QString();
            filtro += u" and cast(%1 as varchar(60)) like :TEXTO"_s.arg(QLatin1String(c.expressao));
            p.insert(u"TEXTO"_s, parte + texto + u"%"_s);
        }
    }
    filtro += u" and vm.SITUACAO = :SITUACAO"_s;
    // A tab index outside the list falls back to "T".
    p.insert(u"SITUACAO"_s, LetrasDasAbas().value(Aba, u"T"_s));
    filtro += u" order by "_s + ordemDaColuna(idx) + vOrdem;

    qryNFCe.close();
    qryNFCe.setSql(QString(kLista).replace(u"/*where*/"_s, filtro));
    // Each entry of p was added along with its placeholder, so every name looked up here exists in
    // the SQL.
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        qryNFCe.paramByName(it.key()).setValue(it.value());
    qryNFCe.open();
}

void TfrmNFCe::AbreItens()
{
    AbreItensRecibo(qryItens, CodigoAtual());
}

void TfrmNFCe::EditaProdutoDoItem()
{
    // The qualifier is needed: the member of the same name hides the free function inside this
    // class.
    fiscal::EditaProdutoDoItem(m_dados, qryItens, CodigoAtual(), AbreCadastroProduto);
}

void TfrmNFCe::abreEmpresa()
{
    // Company and parameters are found by company code, the terminal by its name. Closing first
    // makes a changed setting show at the next operation; a query without rows is read as blanks
    // by the methods below.
    m_empresa.close();
    m_empresa.setSql(u"select * from EMPRESA where CODIGO = :ID"_s);
    m_empresa.paramByName(u"ID"_s).setAsInteger(m_dados.idEmpresa);
    m_empresa.open();
    m_parametros.close();
    m_parametros.setSql(u"select * from VENDAS_PARAMETROS where EMPRESA = :ID"_s);
    m_parametros.paramByName(u"ID"_s).setAsInteger(m_dados.idEmpresa);
    m_parametros.open();
    m_terminal.close();
    m_terminal.setSql(u"select * from VENDAS_TERMINAIS where NOME = :NOME"_s);
    m_terminal.paramByName(u"NOME"_s).setAsString(m_dados.nometerminal);
    m_terminal.open();
}

QString TfrmNFCe::empresa(const char *coluna)
{
    // A column the database does not have yet (a setting newer than the shop's schema) reads as
    // blank, its default.
    db::Field *f = m_empresa.active() && !m_empresa.isEmpty() ? m_empresa.findField(QString::fromLatin1(coluna)) : nullptr;
    return f ? f->asString().trimmed() : QString();
}

QString TfrmNFCe::parametro(const char *coluna)
{
    return m_parametros.active() && !m_parametros.isEmpty() ? campo(m_parametros, coluna).asString().trimmed()
                                                             : QString();
}

QString TfrmNFCe::terminalCampo(const char *coluna)
{
    return m_terminal.active() && !m_terminal.isEmpty() ? campo(m_terminal, coluna).asString().trimmed() : QString();
}

// A terminal that is not registered reads as blank and so gets the roll. The choice rests on
// m_terminal, so abreEmpresa has to come first.
void TfrmNFCe::preparaImpressora()
{
    // The terminal's printer kind: "1" the A4 receipt layout, anything else the ESC/POS roll.
    if (terminalCampo("TIPOIMPRESSORA") == u"1"_s)
        m_nfe.ImpressoraA4NFCe(u"NFCe"_s);
    else
        m_nfe.ImpressoraBobina(u"NFCe"_s);
}

} // namespace fiscal
