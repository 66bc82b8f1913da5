// The SAT screen's list: period, status tab, search column and order, each value bound.
#include "fiscal/Sat.h"

#include "fiscal/DMSat.h"
#include "fiscal/ItensRecibo.h"
#include "fiscal/Situacao.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/base/Clock.h"
#include "platform/dialogs/Dialogs.h"

namespace fiscal {

using core::campo;
using namespace Qt::StringLiterals;

namespace {

// Builds and runs the receipt list's query from the screen's state. FormShow loads the terminal
// and company rows, then starts the list through a column click. localiza turns the dates, search
// text, tab, column index and direction into conditions, puts them in place of the marker in this
// base query and leaves the rows in qrySat. The left joins keep receipts that have no customer,
// till, seller or user. Column indexes and tab positions tie the parallel tables together, so
// their orders must change together.
const QString kLista =
    u"select vm.*, p.RAZAO, p.EMAIL1, c.DESCRICAO as CAIXA, v.NOME as VENDEDOR, u.LOGIN "
    "from NFCE_MASTER vm left join PESSOA p on p.CODIGO = vm.ID_CLIENTE "
    "left join CONTAS c on c.CODIGO = vm.FK_CAIXA left join VENDEDORES v on v.CODIGO = vm.FK_VENDEDOR "
    "left join USUARIOS u on u.CODIGO = vm.FK_USUARIO where vm.CODIGO > 0 /*where*/"_s;

// The column each search index filters on (a prefix match); none for the date and the total.
const char *const kColunas[] = {"vm.SERIE", "vm.SAT_NUMERO_CFE", nullptr,  "vm.CHAVE", "vm.PROTOCOLO",
                                "vm.CPF_NOTA", "c.DESCRICAO",   "u.LOGIN", "v.NOME",   nullptr};

QString ordemDaColuna(int idx)
{
    // Indexes 0 and 1 share the default. The direction is appended after this text, so it governs
    // the last column only: index 9 with " DESC" keeps the series ascending and reverses the
    // totals within each.
    switch (idx) {
    case 2: return u"vm.DATA_EMISSAO"_s;
    case 3: return u"vm.CHAVE"_s;
    case 4: return u"vm.PROTOCOLO"_s;
    case 5: return u"vm.CPF_NOTA"_s;
    case 6: return u"c.DESCRICAO"_s;
    case 7: return u"vm.SERIE, u.LOGIN"_s;
    case 8: return u"vm.SERIE, v.NOME"_s;
    case 9: return u"vm.SERIE, vm.TOTAL"_s;
    default: return u"vm.SERIE, vm.SAT_NUMERO_CFE"_s;
    }
}

} // namespace

TfrmSat::TfrmSat(core::TDados &dados, TDMSat &sat)
    : ListaDocumentos(dados, u"Localizar <<"_s, {u"NFCE_MASTER"_s, u"59"_s, SituacaoNFCe::Inutilizado}),
      qrySat(dados.Conexao), qryItens(dados.Conexao), m_dados(dados), m_sat(sat), m_terminal(dados.Conexao),
      m_empresa(dados.Conexao)
{
    // The period starts as the current month to date: opened on 17 May, it runs from 1 to 17 May.
    DataInicial = QDate(base::Clock::today().year(), base::Clock::today().month(), 1);
    DataFinal = base::Clock::today();
}

TfrmSat::~TfrmSat() = default;

const QStringList &TfrmSat::LetrasDasAbas()
{
    // The position is the tab number, and TextoSituacao uses it to index its labels, so a letter
    // moved here must move there and in TitulosDasAbas too.
    static const QStringList letras{SituacaoNFCe::Transmitido, SituacaoNFCe::Gravado, SituacaoNFCe::OffLine,
                                    SituacaoNFCe::Cancelado};
    return letras;
}

const QStringList &TfrmSat::TitulosDasAbas()
{
    static const QStringList titulos{u"Transmitidos"_s, u"Gravados"_s, u"Contigência"_s, u"Cancelados"_s};
    return titulos;
}

const QStringList &TfrmSat::TitulosDasColunas()
{
    static const QStringList titulos{u"Série"_s, u"Número"_s, u"Dt.Emissão"_s, u"Chave"_s,    u"Protocolo"_s,
                                     u"CPF"_s,   u"Caixa"_s,  u"Usuário"_s,    u"Vendedor"_s, u"Total"_s};
    return titulos;
}

QString TfrmSat::TextoSituacao(const QString &situacao)
{
    static const QStringList textos{u"TRANSMITIDO"_s, u"GRAVADO"_s, u"CONTINGÊNCIA"_s, u"CANCELADO"_s};
    // An unknown letter gives index -1, for which value() returns an empty string instead of
    // failing.
    return textos.value(int(LetrasDasAbas().indexOf(situacao.trimmed())));
}

void TfrmSat::FormCreate()
{
    m_dados.Habilitacoes(m_dados.aMenu, u"frmSat"_s);
    db::Query &r = m_dados.qryPermissoesBotao;
    // The comma operator moves to the first row before EDITAR is read; a closed or empty query
    // stops the test earlier and leaves the right denied.
    podeEditar = r.active() && !r.isEmpty() && (r.first(), campo(r, "EDITAR").asString() == u"S"_s);
}

void TfrmSat::abreTerminal()
{
    m_terminal.close();
    m_terminal.setSql(u"select * from VENDAS_TERMINAIS where NOME = :NOME"_s);
    m_terminal.paramByName(u"NOME"_s).setAsString(m_dados.nometerminal);
    m_terminal.open();
    m_empresa.close();
    m_empresa.setSql(u"select * from EMPRESA where CODIGO = :ID"_s);
    m_empresa.paramByName(u"ID"_s).setAsInteger(m_dados.idEmpresa);
    m_empresa.open();
}

QString TfrmSat::empresa(const char *coluna)
{
    // A closed query, no company row and an unknown column all read as an empty string, so callers
    // cannot tell them apart.
    db::Field *f = m_empresa.active() && !m_empresa.isEmpty() ? m_empresa.findField(QString::fromLatin1(coluna)) : nullptr;
    return f ? f->asString().trimmed() : QString();
}

void TfrmSat::FormShow()
{
    abreTerminal();
    if (m_terminal.isEmpty())
        ui::dialogs().warning(u"Terminal não cadastrado!"_s);
    // The first click on the active column 0 turns the order descending: newest first.
    idx = 0;
    vOrdem = u" ASC"_s;
    ClicaColuna(0);
}

void TfrmSat::localiza(quint64 pedido)
{
    // A request that is refused here leaves the rows already listed untouched.
    if (!serve(pedido))
        return;
    QString filtro = u" and vm.FKEMPRESA = :EMPRESA and vm.DATA_EMISSAO >= :INICIO and vm.DATA_EMISSAO <= :FIM"_s;
    QVariantMap p{{u"EMPRESA"_s, m_dados.idEmpresa}, {u"INICIO"_s, DataInicial}, {u"FIM"_s, DataFinal}};
    const QString texto = Pesquisa.trimmed();
    // The range test protects the array access below; blank text adds no search condition.
    if (!texto.isEmpty() && idx >= 0 && idx < int(std::size(kColunas))) {
        if (idx == 9) {
            base::Currency total;
            // Text that is no amount adds no condition, so the list stays unfiltered by total. A
            // valid one is a minimum: 100 lists receipts of 100.00 and above.
            if (base::Currency::tryParse(texto, total)) {
                filtro += u" and vm.TOTAL >= :TOTAL"_s;
                p.insert(u"TOTAL"_s, QVariant::fromValue(total));
            }
        } else if (const char *coluna = kColunas[idx]) {
            // The cast lets numbers match by prefix as text: "12" finds 12, 120 and 1234. The
            // column name comes from the fixed table, while the typed text is bound.
            filtro += u" and cast(%1 as varchar(60)) like :TEXTO"_s.arg(QLatin1String(coluna));
            p.insert(u"TEXTO"_s, texto + u"%"_s);
        }
    }
    filtro += u" and vm.SITUACAO = :SITUACAO"_s;
    // A tab number outside the list falls back to the transmitted receipts.
    p.insert(u"SITUACAO"_s, LetrasDasAbas().value(Aba, SituacaoNFCe::Transmitido));
    filtro += u" order by "_s + ordemDaColuna(idx) + vOrdem;

    qrySat.close();
    // Each condition starts with "and" because the base query already has a where clause; the
    // order by must stay last in the text.
    qrySat.setSql(QString(kLista).replace(u"/*where*/"_s, filtro));
    // Each value was added to the map beside the condition naming its parameter, so no name is
    // bound that the SQL lacks.
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        qrySat.paramByName(it.key()).setValue(it.value());
    qrySat.open();
    qrySat.last();
}

void TfrmSat::AbreItens()
{
    AbreItensRecibo(qryItens, CodigoAtual());
}

void TfrmSat::EditaProdutoDoItem()
{
    // The namespace is needed: unqualified, the name would find this method, which takes no
    // arguments.
    fiscal::EditaProdutoDoItem(m_dados, qryItens, CodigoAtual(), AbreCadastroProduto);
}

QString TfrmSat::sqlDoNumero() const
{
    return u"select CODIGO, SITUACAO from NFCE_MASTER where FKEMPRESA = :E and SERIE = :S and SAT_NUMERO_CFE = :N"_s;
}

bool TfrmSat::documentoProprio(const QString &) const
{
    // A CF-e number is the device's: no number of it is ever voided here.
    return true;
}

} // namespace fiscal
