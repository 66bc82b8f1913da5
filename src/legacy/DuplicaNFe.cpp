// The NF-e copy. Its column lists come from the database's own catalogue, so that a column added
// to the notes later is copied too; only the columns named below are set or left empty.
#include "legacy/DuplicaNFe.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/model/UtilNFe.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

namespace legacy {

namespace {

// Copies a stored NF-e, header and items, into new rows of NFE_MASTER and NFE_DETALHE.
// cxDuplicarClick hands the selected key to Duplica, which reads the columns to copy and then, in
// one unit of work, picks the number, inserts the header and lets CopiaItensNFe add the items. The
// two lists below steer the copy: a column named there is not taken from the source, but set by
// the insert or left out of it. A new column that belongs to one sending only must be added here,
// or the copies will carry it along.
const QStringList kForaCabecalho = {
    QStringLiteral("CODIGO"), QStringLiteral("FKEMPRESA"), QStringLiteral("SITUACAO"), QStringLiteral("DATA_EMISSAO"),
    QStringLiteral("DATA_SAIDA"), QStringLiteral("NUMERO"), QStringLiteral("CNF"), QStringLiteral("CHAVE"),
    QStringLiteral("PROTOCOLO"), QStringLiteral("XML"), QStringLiteral("XML_CANCELAMENTO"), QStringLiteral("OBSFISCO"),
    QStringLiteral("CHAVE_NFE_REFERENCIADA"), QStringLiteral("MOTIVO_CONTIGENCIA"), QStringLiteral("PATH_XML_WHATS"),
    QStringLiteral("PATH_PDF_WHATS"), QStringLiteral("ENVIO_WHATS_STATUS")};
// The insert in CopiaItensNFe sets CODIGO and FKNFE itself; the other three are left out of it.
const QStringList kForaItens = {QStringLiteral("CODIGO"), QStringLiteral("FKNFE"), QStringLiteral("VL_OPERACAO"),
                                QStringLiteral("TPESO_L"), QStringLiteral("TPESO_B")};

} // namespace

TDuplicaNFe::TDuplicaNFe(core::TDados &dados) : m_dados(dados) {}

// Table and column names must be given in upper case, as the catalogue keeps unquoted names and
// the comparison is exact. An unknown table gives an empty list, and the inserts built from it
// would fail on a dangling comma.
QStringList TDuplicaNFe::colunasCopiadas(const QString &tabela, const QStringList &fora) const
{
    QStringList colunas;
    // Stored columns only: a computed column takes no value.
    core::consulta(m_dados.Conexao,
                   QStringLiteral("select trim(RF.RDB$FIELD_NAME) from RDB$RELATION_FIELDS RF join RDB$FIELDS F on "
                                  "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE where RF.RDB$RELATION_NAME = :T and "
                                  "F.RDB$COMPUTED_BLR is null order by RF.RDB$FIELD_POSITION"),
                   {{QStringLiteral("T"), tabela}}, [&](db::Query &q) {
                       // The catalogue pads its names with blanks. An untrimmed name would miss
                       // its entry in `fora` and be copied after all.
                       for (q.first(); !q.eof(); q.next())
                           if (const QString c = q.field(0).asString().trimmed(); !fora.contains(c))
                               colunas << c;
                   });
    return colunas;
}

int TDuplicaNFe::proximoNumero(const QVariant &serie) const
{
    const int maior = core::primeiroInteiro(m_dados.Conexao,
                                            QStringLiteral("select coalesce(max(NUMERO), 0) from NFE_MASTER where SERIE = :S and "
                                                           "FKEMPRESA = :E"),
                                            {{QStringLiteral("S"), serie}, {QStringLiteral("E"), m_dados.idEmpresa}});
    // One more than the highest number, so gaps are not filled: with 118 and 120 stored, the next
    // is 121. Only a series without numbers so far falls through to the company's start number.
    if (maior > 0)
        return maior + 1;
    const int inicial = core::primeiroInteiro(m_dados.Conexao, QStringLiteral("select coalesce(N_INICIAL_NFE, 1) from EMPRESA where CODIGO = :E"),
                                              {{QStringLiteral("E"), m_dados.idEmpresa}});
    // The coalesce covers a null start number, this test a zero or negative one.
    return inicial > 0 ? inicial : 1;
}

int TDuplicaNFe::cxDuplicarClick(int selecionada)
{
    if (selecionada == 0) {
        ui::dialogs().information(QStringLiteral("Nenhuma nota fiscal selecionada para duplicar."));
        return 0;
    }
    return Duplica(selecionada);
}

int TDuplicaNFe::Duplica(int origem)
{
    const QVariantMap fonte = core::linha(m_dados.Conexao, QStringLiteral("select SERIE from NFE_MASTER where CODIGO = :C"),
                                          {{QStringLiteral("C"), origem}});
    // Checked before anything is written: an insert fed by a select that finds no row adds nothing
    // and raises no error, so a missing source would go unnoticed.
    if (fonte.isEmpty())
        throw base::Error(QStringLiteral("NF-e não encontrada."));
    const QStringList colunas = colunasCopiadas(QStringLiteral("NFE_MASTER"), kForaCabecalho);
    const QString lista = colunas.join(QStringLiteral(", "));
    int nova = 0;
    db::unitOfWork(m_dados.Conexao, [&] {
        // Numbered within the copy's own series, the series the copy keeps; read in the unit that
        // inserts, so that a number another terminal took meanwhile is seen and refused.
        const QVariant serie = fonte.value(QStringLiteral("SERIE"));
        // Counted for the current company, under which the copy is filed.
        const int numero = proximoNumero(serie);
        if (core::existe(m_dados.Conexao,
                         QStringLiteral("select 1 from NFE_MASTER where NUMERO = :N and FKEMPRESA = :E and SERIE = :S"),
                         {{QStringLiteral("N"), numero}, {QStringLiteral("E"), m_dados.idEmpresa}, {QStringLiteral("S"), serie}}))
            throw base::Error(QStringLiteral("Já existe nota com esta numeração!"));
        const QDate hoje = base::Clock::today();
        nova = m_dados.InsereNumerado(QStringLiteral("NFE_MASTER"), QStringLiteral("CODIGO"), [&](int chave) {
            // Both %1 receive the same list, so target and source columns match one to one. The
            // first seven names of kForaCabecalho are set here; if one were missing from that
            // list, it would stand twice in the insert and the statement would fail. SERIE is not
            // excluded and comes over with the list.
            m_dados.Conexao.execSQL(
                QStringLiteral("insert into NFE_MASTER (CODIGO, FKEMPRESA, SITUACAO, DATA_EMISSAO, DATA_SAIDA, NUMERO, CNF, %1) "
                               "select :CODIGO, :EMPRESA, '1', :HOJE, :HOJE, :NUMERO, :CNF, %1 from NFE_MASTER where CODIGO = :ORIGEM")
                    .arg(lista),
                {{QStringLiteral("CODIGO"), chave}, {QStringLiteral("EMPRESA"), m_dados.idEmpresa}, {QStringLiteral("HOJE"), hoje},
                 {QStringLiteral("NUMERO"), numero}, {QStringLiteral("CNF"), docfiscal::GerarCodigoAleatorioDFe(numero, 8)},
                 {QStringLiteral("ORIGEM"), origem}});
        });
        // Inside the same unit, so an item that fails takes the new header back with it.
        CopiaItensNFe(origem, nova);
    });
    return nova;
}

void TDuplicaNFe::CopiaItensNFe(int origem, int nova)
{
    const QString lista = colunasCopiadas(QStringLiteral("NFE_DETALHE"), kForaItens).join(QStringLiteral(", "));
    QList<int> itens;
    // The keys are gathered first, so the inserts do not run inside the open query on the same
    // table. A source without items leaves the list empty, and the copy is then a header alone.
    core::consulta(m_dados.Conexao, QStringLiteral("select CODIGO from NFE_DETALHE where FKNFE = :N order by CODIGO"),
                   {{QStringLiteral("N"), origem}}, [&](db::Query &q) {
                       for (q.first(); !q.eof(); q.next())
                           itens << int(q.field(0).asInteger());
                   });
    // One row at a time in the source's order, each under the next item key, as the NF-e screen
    // numbers its items.
    for (const int item : itens)
        m_dados.InsereNumerado(QStringLiteral("NFE_DETALHE"), QStringLiteral("CODIGO"), [&](int chave) {
            // The database copies the row itself, so the values do not pass through the program;
            // only the item's key and its note are new.
            m_dados.Conexao.execSQL(
                QStringLiteral("insert into NFE_DETALHE (CODIGO, FKNFE, %1) select :CODIGO, :NOVA, %1 from NFE_DETALHE where CODIGO = :ITEM")
                    .arg(lista),
                {{QStringLiteral("CODIGO"), chave}, {QStringLiteral("NOVA"), nova}, {QStringLiteral("ITEM"), item}});
        });
}

} // namespace legacy
