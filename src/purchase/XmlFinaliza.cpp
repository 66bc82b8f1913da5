// "Finalizar" of the supplier-note import: the staged note becomes a purchase.
#include "purchase/Xml.h"

#include "purchase/CompraEstoque.h"
#include "purchase/Consulta.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "core/Insercao.h"

#include "platform/base/Clock.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

#include <QSet>

namespace purchase {

using core::campo;

namespace {

// Turns the staged note into an open purchase. The finishing method posts pending edits, runs its
// checks, then in one unit of work saves the supplier links, writes the purchase header and
// rewrites its items with their stock moves; the editor opens once that unit is done. The header
// step supplies the purchase id the item step needs, so their order is fixed. The header and items
// are copied through the two column tables, with one helper deciding what an empty staged value
// becomes. The small guard struct holds the screen's waiting state while the writes run.
struct Aguarde {
    // References to the screen's own flags, so the guard must not outlive the screen it was built
    // on.
    bool &aguarde, &botao;
    Aguarde(bool &a, bool &b) : aguarde(a), botao(b) { aguarde = true, botao = false; }
    // Runs on an exception too, so a failed finalising leaves the button enabled again and the
    // waiting sign off.
    ~Aguarde() { aguarde = false, botao = true; }
};

// The staged columns that become the purchase's, as (COMPRA, XML_MASTER).
const std::pair<const char *, const char *> kCabecalho[] = {
    {"DTEMISSAO", "DATA_EMISSAO_NF"}, {"FORNECEDOR", "ID_FORNECEDOR"}, {"MODELO", "MODELO"},     {"SERIE", "SERIE"},
    {"CHAVE", "CHAVE"},               {"NR_NOTA", "NOTA_FISCAL"},      {"SUBTOTAL", "SUB_TOTAL"}, {"FRETE", "FRETE"},
    {"SEGURO", "SEGURO"},             {"DESCONTO", "DESCONTO"},        {"TOTAL", "TOTAL"},        {"DESPESAS", "OUTRAS_DESPESAS"},
    {"BASE_ICM", "BASE_ICMS"},        {"TOTAL_ICM", "TOTAL_ICMS"},     {"BASE_ST", "BASE_ST"},    {"TOTAL_ST", "TOTAL_ST"},
    {"BASE_IPI", "BASE_IPI"},         {"TOTAL_IPI", "TOTAL_IPI"},      {"BASE_PIS", "BASE_PIS"},  {"TOTAL_PIS", "TOTAL_PIS"},
    {"BASE_COF", "BASE_COFINS"},      {"TOTAL_COF", "TOTAL_COFINS"},   {"XML", "XML"}};

// The staged item columns that become the purchase item's, as (COMPRA_ITENS, XML_DETAIL).
const std::pair<const char *, const char *> kItem[] = {
    {"FK_PRODUTO", "ID_PRODUTO_LOC"}, {"FK_PRODUTO_FORN", "ID_PRODUTO_FOR"}, {"FK_GRADE_PRODUTO", "FK_GRADE_PRODUTO"},
    {"QTD", "QTD_TOTAL"},             {"E_MEDIO", "QTD_TOTAL"},             {"VL_UNITARIO", "PRECO_S"},
    {"CST_ICM", "CST_ICMS"},          {"CST_IPI", "CST_IPI"},               {"CST_PIS", "CST_PIS"},
    {"CST_COF", "CST_COFINS"},        {"BASE_ICMS", "BASE_ICMS"},           {"ALIQ_ICMS", "ALIQ_ICMS"},
    {"VL_ICMS", "VL_ICMS"},           {"BASE_ST", "BASE_ST"},               {"ALIQ_ST", "ALIQ_ST"},
    {"VL_ST", "VL_ST"},               {"BASE_IPI", "BASE_IPI"},             {"ALIQ_IPI", "ALIQ_IPI"},
    {"VL_IPI", "VL_IPI"},             {"BASE_PIS", "BASE_PIS"},             {"ALIQ_PIS", "ALIQ_PIS"},
    {"VL_PIS", "VL_PIS"},             {"BASE_COF", "BASE_COFINS"},          {"ALIQ_COF", "ALIQ_COFINS"},
    {"VL_COF", "VL_COFINS"},          {"FRETE1", "FRETE"},                  {"DESPESA", "DESPESAS"},
    {"SEGURO", "SEGURO"},             {"DESCONTO", "DESCONTO"},             {"PR_VENDA", "PR_VENDA"}};

// A staged value as the purchase column takes it: an empty amount is 0 (the purchase's amounts
// are never null), an empty text or date stays empty.
QVariant valorOuZero(db::Field &f, const char *coluna)
{
    // Keyed by the purchase column, not the staged one: DTEMISSAO is listed, DATA_EMISSAO_NF would
    // never match. Besides texts, the date and the ids, E_MEDIO, ALIQ_ST and PR_VENDA also stay
    // null when empty. A column added to either table gets 0 for an empty value unless it is
    // listed here.
    static const QSet<QString> textos{QStringLiteral("DTEMISSAO"), QStringLiteral("FORNECEDOR"), QStringLiteral("MODELO"), QStringLiteral("SERIE"),
                                      QStringLiteral("CHAVE"), QStringLiteral("NR_NOTA"), QStringLiteral("XML"), QStringLiteral("FK_PRODUTO"),
                                      QStringLiteral("FK_PRODUTO_FORN"), QStringLiteral("FK_GRADE_PRODUTO"), QStringLiteral("CST_ICM"),
                                      QStringLiteral("CST_IPI"), QStringLiteral("CST_PIS"), QStringLiteral("CST_COF"), QStringLiteral("E_MEDIO"),
                                      QStringLiteral("ALIQ_ST"), QStringLiteral("PR_VENDA")};
    if (!f.isNull())
        return f.value();
    // For example, an empty FRETE is written as 0, while an empty PR_VENDA is written as null.
    return textos.contains(QString::fromLatin1(coluna)) ? QVariant() : QVariant(0);
}

} // namespace

// Each refusal returns 0 before anything is written to the purchase tables, though pending edits
// of the staging may already have been posted. A failure inside the unit of work leaves by
// exception, so the editor is not opened on a purchase that was undone.
int TFrmXml::cxFinalizarClick(core::TDMEstoque &estoque)
{
    db::Query &m = m_dados.qryXmlMaster;
    db::Query &d = m_dados.QryXmlDetail;
    // A pending edit of the header is the user's last typing: it counts.
    if (core::editando(m))
        m.post();
    // Without a staged header there is nothing to finalise; this leaves silently, unlike the
    // checks below, which tell the user why.
    if (!m.active() || m.isEmpty())
        return 0;
    // The header's CFOP is required because every purchase item is written with it; a value of
    // blanks counts as missing.
    if (campo(m, "CFOP").asString().trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Informe o CFOP de Entrada!"));
        return 0;
    }
    // Only a purchase with status F blocks the note. One with status A passes this check and is
    // taken up again by GravaCompra.
    if (valorUnico(m_dados.Conexao, QStringLiteral("select count(*) from compra where nr_nota = :nota and fornecedor = :forn and status = 'F'"),
                   {{"nota", campo(m, "NOTA_FISCAL").asString()}, {"forn", campo(m, "ID_FORNECEDOR").asInteger()}})
            .toInt() > 0) {
        ui::dialogs().information(QStringLiteral("Já existe nota cadastrada com este Número!"));
        return 0;
    }
    if (core::editando(d))
        d.post();
    // Counted in the table rather than in the open dataset, which is why a pending item edit is
    // posted first: a link still being edited would otherwise be counted as missing.
    if (valorUnico(m_dados.Conexao, QStringLiteral("select count(*) from xml_detail where id_produto_loc is null and FK_XML_MASTER = :id"),
                   {{"id", campo(m, "CODIGO").asInteger()}})
            .toInt() > 0) {
        ui::dialogs().information(QStringLiteral("Existem produtos sem vincular!"));
        return 0;
    }
    int idCompra = 0;
    {
        // The inner block ends the guard before the editor is opened, so the waiting state does
        // not last while the editor is on screen.
        Aguarde espera(aguarde, btnFinalizarHabilitado);
        // Links, purchase and items with their stock are one unit: a failure leaves none of them.
        db::unitOfWork(m_dados.Conexao, [&] {
            GravaVinculos();
            idCompra = GravaCompra();
            GravaItensCompra(estoque, idCompra);
        });
    }
    if (mostraEditor)
        mostraEditor(idCompra);
    return idCompra;
}

// Remembers, for this supplier and company, which local product each supplier code stands for,
// along with its units, group and output quantity. It tries an update first and inserts only when
// no row matched.
void TFrmXml::GravaVinculos()
{
    db::Query &m = m_dados.qryXmlMaster;
    const int forn = campo(m, "ID_FORNECEDOR").asInteger();
    core::consulta(m_dados.Conexao,
                   QStringLiteral("select ID_PRODUTO_LOC, ID_PRODUTO_FOR, UND_E, UND_S, FK_GRUPO, QUANT_S from XML_DETAIL "
                                  "where FK_XML_MASTER = :id and ID_PRODUTO_LOC > 0 order by CODIGO"),
                   {{"id", campo(m, "CODIGO").asInteger()}}, [&](db::Query &i) {
                       for (i.first(); !i.eof(); i.next()) {
                           // One parameter map serves both statements. L, the local product, is
                           // used by the insert alone, which is how an existing link keeps its
                           // product.
                           const QVariantMap p{{"F", forn},
                                               {"PF", campo(i, "ID_PRODUTO_FOR").asString()},
                                               {"E", m_dados.idEmpresa},
                                               {"L", campo(i, "ID_PRODUTO_LOC").asInteger()},
                                               {"UE", campo(i, "UND_E").value()},
                                               {"US", campo(i, "UND_S").value()},
                                               {"G", campo(i, "FK_GRUPO").value()},
                                               {"QS", campo(i, "QUANT_S").value()}};
                           // An existing link keeps its local product.
                           const qint64 n = m_dados.Conexao.execSQL(
                               QStringLiteral("update XMLPRODUTO set UN_E = :UE, UN_S = :US, FK_GRUPO = :G, QTD_E = 1, QTD_S = :QS "
                                              "where ID_FORNECEDOR = :F and ID_PRODUTO_FORN = :PF and FKEMPRESA = :E"),
                               p);
                           // If two staged items share a supplier code, the first may insert the
                           // link and the second then updates it: the local product stays the
                           // first item's, the units, group and quantity become the second's.
                           if (n == 0)
                               m_dados.Conexao.execSQL(QStringLiteral("insert into XMLPRODUTO (FKEMPRESA, ID_FORNECEDOR, ID_PRODUTO_LOCAL, ID_PRODUTO_FORN, "
                                                                      "UN_E, UN_S, FK_GRUPO, QTD_E, QTD_S) values (:E, :F, :L, :PF, :UE, :US, :G, 1, :QS)"),
                                                       p);
                       }
                   });
}

// Returns the id of the purchase that now holds the header, either the open one it updated or a
// new one. Both paths share the values gathered first; those set after the update branch apply to
// new purchases only.
int TFrmXml::GravaCompra()
{
    db::Query &m = m_dados.qryXmlMaster;
    QVariantMap valores;
    for (const auto &[coluna, staged] : kCabecalho)
        valores.insert(QString::fromLatin1(coluna), valorOuZero(campo(m, staged), coluna));
    valores.insert(QStringLiteral("EMPRESA"), m_dados.idEmpresa);
    valores.insert(QStringLiteral("LEUXML"), QStringLiteral("S"));
    valores.insert(QStringLiteral("AJUSTA_PC"), QStringLiteral("N"));
    valores.insert(QStringLiteral("AJUSTA_PV"), QStringLiteral("N"));
    // Only an open purchase of the same note is finalised again; a cancelled one stays as it is.
    const QVariant aberta = valorUnico(m_dados.Conexao, QStringLiteral("select id from compra where nr_nota = :nota and fornecedor = :forn and status = 'A'"),
                                       {{"nota", campo(m, "NOTA_FISCAL").asString()}, {"forn", campo(m, "ID_FORNECEDOR").asInteger()}});
    // A note without its issue date keeps the purchase's (today for a new one).
    if (valores.value(QStringLiteral("DTEMISSAO")).isNull())
        valores.remove(QStringLiteral("DTEMISSAO"));
    // Reusing the open purchase keeps its id, entry date, status, GERA_CP, GERA_ES and EHFISCAL,
    // since none of these is in the values yet.
    if (!aberta.isNull()) {
        valores.insert(QStringLiteral("ID"), aberta.toInt());
        m_dados.Conexao.execSQL(instrucaoUpdate(QStringLiteral("COMPRA"), valores, QStringLiteral("ID")), valores);
        return aberta.toInt();
    }
    const QDate hoje = base::Clock::today();
    valores.insert(QStringLiteral("STATUS"), QStringLiteral("A"));
    valores.insert(QStringLiteral("DTENTRADA"), hoje);
    // The key is absent only when the staged date was null and was removed above; a date from the
    // note is kept.
    if (!valores.contains(QStringLiteral("DTEMISSAO")))
        valores.insert(QStringLiteral("DTEMISSAO"), hoje);
    valores.insert(QStringLiteral("GERA_CP"), QStringLiteral("S"));
    valores.insert(QStringLiteral("GERA_ES"), QStringLiteral("S"));
    valores.insert(QStringLiteral("EHFISCAL"), QStringLiteral("N"));
    return m_dados.InsereNumerado(QStringLiteral("COMPRA"), QStringLiteral("ID"), [&](int chave) {
        // A copy takes the key, so the gathered values stay without an ID whatever key the
        // numbering passes in.
        QVariantMap r = valores;
        r.insert(QStringLiteral("ID"), chave);
        m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("COMPRA"), r), r);
    });
}

// Replaces the purchase's items with the staged ones. The old stock moves must be reversed before
// the delete, because afterwards the rows that say what to reverse are gone. Finalising an open
// purchase twice therefore does not count its stock twice.
void TFrmXml::GravaItensCompra(core::TDMEstoque &estoque, int idCompra)
{
    db::Query &m = m_dados.qryXmlMaster;
    // The items of an earlier finalising give their stock back before they go.
    moveItensCompra(m_dados, estoque, idCompra, QStringLiteral("S"));
    m_dados.Conexao.execSQL(QStringLiteral("delete from compra_itens where fk_compra = :id"), {{"id", idCompra}});
    const QString cfop = campo(m, "CFOP").asString();
    // Read back from the purchase instead of assumed: a new one has S, S and A, but a reused one
    // may carry other GERA_CP and GERA_ES values, and the items must agree with their header.
    const QVariantMap c = core::linha(m_dados.Conexao, QStringLiteral("select GERA_CP, GERA_ES, STATUS from COMPRA where ID = :id"), {{"id", idCompra}});
    core::consulta(m_dados.Conexao, QStringLiteral("select * from XML_DETAIL where FK_XML_MASTER = :id order by CODIGO"),
                   {{"id", campo(m, "CODIGO").asInteger()}}, [&](db::Query &i) {
                       int item = 0;
                       for (i.first(); !i.eof(); i.next()) {
                           QVariantMap l;
                           for (const auto &[coluna, staged] : kItem)
                               l.insert(QString::fromLatin1(coluna), valorOuZero(campo(i, staged), coluna));
                           // The empty cases are spelled out so that a missing quantity or price
                           // counts as 0, giving an item value of 0.
                           const base::Currency qtd = campo(i, "QTD_TOTAL").isNull() ? base::Currency() : campo(i, "QTD_TOTAL").asCurrency();
                           const base::Currency preco = campo(i, "PRECO_S").isNull() ? base::Currency() : campo(i, "PRECO_S").asCurrency();
                           // The item value is computed here, not taken from the staging: 12 units
                           // at 2.50 give 30.00.
                           l.insert(QStringLiteral("VL_ITEM"), QVariant::fromValue(qtd * preco));
                           l.insert(QStringLiteral("CFOP"), cfop);
                           // Covers both a null and an empty staged code; the other CST columns
                           // are left as they came.
                           if (l.value(QStringLiteral("CST_ICM")).toString().isEmpty())
                               l.insert(QStringLiteral("CST_ICM"), QStringLiteral("..."));
                           // Items are numbered from 1 in the order of the staged CODIGO, so each
                           // finalising numbers the same staging alike.
                           l.insert(QStringLiteral("ITEM"), ++item);
                           l.insert(QStringLiteral("FK_COMPRA"), idCompra);
                           l.insert(QStringLiteral("EMPRESA"), m_dados.idEmpresa);
                           l.insert(QStringLiteral("GERA_CP"), c.value(QStringLiteral("GERA_CP")));
                           l.insert(QStringLiteral("GERA_ES"), c.value(QStringLiteral("GERA_ES")));
                           l.insert(QStringLiteral("SITUACAO"), c.value(QStringLiteral("STATUS")));
                           l.insert(QStringLiteral("FK_USUARIO"), m_dados.idUsuario);
                           m_dados.InsereNumerado(QStringLiteral("COMPRA_ITENS"), QStringLiteral("ID"), [&](int chave) {
                               QVariantMap r = l;
                               r.insert(QStringLiteral("ID"), chave);
                               m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("COMPRA_ITENS"), r), r);
                           });
                           // The entry uses the same quantity that was written to the item, and
                           // runs inside the caller's unit of work, so items and stock succeed or
                           // fail together.
                           moveItemCompra(m_dados, estoque, campo(i, "ID_PRODUTO_LOC").asInteger(), campo(i, "FK_GRADE_PRODUTO").asInteger(), qtd,
                                          QStringLiteral("E"));
                       }
                   });
}

} // namespace purchase
