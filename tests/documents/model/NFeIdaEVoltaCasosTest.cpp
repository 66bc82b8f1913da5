// A published NF-e with one element removed or emptied, read and written back: each case found in
// documents of other issuers comes back with the element still absent (or empty), nothing made up,
// the output valid against the schema and equal to the input element by element. A key that
// disagrees with the document's own fields is kept and reported.
#include "support/nfe/IdaEVoltaNFe.h"

#include "documents/model/NFeR.h"
#include "documents/model/NFeW.h"
#include "support/Artifacts.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Three items without ICMS to the destination state; billing with two instalments.
const QString kVenda = u"26180875335849000115550010000016871192213331-nfe.xml"_s;
// Interstate sale to a final consumer: every item has ICMSUFDest (without vBCFCPUFDest).
const QString kInterestadual = u"35180834128745000152550010000474641681223493-nfe.xml"_s;
// Two items, a key that agrees with its fields.
const QString kPequena = u"35180834128745000152550010000476711079516696-nfe.xml"_s;
// An item with a discount.
const QString kDesconto = u"35180834128745000152550010000476861118934859-nfe.xml"_s;

// The text without its first `<tag>...</tag>` after the first `depois`.
QString sem(QString texto, const QString &tag, const QString &depois = QString())
{
    // An anchor that is not found gives -1, which the check below reports.
    const qsizetype de = depois.isEmpty() ? 0 : texto.indexOf(depois);
    // Matches an element that holds only text, since the value cannot cross another tag. The
    // leading blanks go with it, and a start tag with attributes does not match.
    const QRegularExpression elemento(u"\\s*<"_s + tag + u">[^<]*</"_s + tag + u'>');
    const QRegularExpression grupo(u"\\s*<"_s + tag + u">.*?</"_s + tag + u'>',
                                   QRegularExpression::DotMatchesEverythingOption);
    // A text-only element anywhere after the anchor wins over a group of the same name. The group
    // pattern ends at the first closing tag, so it does not suit a group nested in one of its own
    // name.
    QRegularExpressionMatch m = elemento.match(texto, de);
    if (!m.hasMatch())
        m = grupo.match(texto, de);
    // A case whose element is not in the sample must fail here, or it would compare an untouched
    // document. A function that returns a value cannot use ASSERT, so it goes on with the text
    // unchanged.
    EXPECT_TRUE(m.hasMatch() && de >= 0) << "sem <" << tag.toStdString() << "> para tirar";
    return m.hasMatch() ? texto.remove(m.capturedStart(), m.capturedLength()) : texto;
}

// The text with the first `de` after `depois` replaced by `para`.
QString trocar(QString texto, const QString &de, const QString &para, const QString &depois = QString())
{
    const qsizetype p = texto.indexOf(de, depois.isEmpty() ? 0 : texto.indexOf(depois));
    EXPECT_GE(p, 0) << de.toStdString();
    // Replaces by position and length, so only this occurrence changes; a replace by text would
    // alter the same element in every item.
    return p < 0 ? texto : texto.replace(p, de.size(), para);
}

// The part of the text from `<tag>` to `</tag>` (the first of them).
QString trecho(const QString &texto, const QString &tag)
{
    const qsizetype inicio = texto.indexOf(u'<' + tag + u'>');
    const qsizetype fim = texto.indexOf(u"</"_s + tag + u'>', inicio);
    // The closing tag itself is left out. If either tag is missing the result is empty.
    return inicio < 0 || fim < 0 ? QString() : texto.mid(inicio, fim - inicio);
}

// One change to a published file. The fixture makes the input from the file's text, and the test
// reads it, writes it back and passes the input, the output and the alerts to conferir. The name
// also names the test and its artifact file, so it must be unique and hold only letters, digits
// and underscores.
struct Caso {
    const char *nome;
    QString arquivo;
    std::function<QString(const QString &)> fixture;
    // What the case shows beyond "valid and equal": the written text and its alerts.
    std::function<void(const QString &, const QString &, const QStringList &)> conferir;
};

// Built on the first call and shared afterwards. A new entry needs an input that is still valid
// against the schema, because the test checks that before anything else.
const QList<Caso> &casos()
{
    static const QList<Caso> lista = {
        {"fat_sem_nFat", kVenda, [](const QString &t) { return sem(t, u"nFat"_s); },
         [](const QString &, const QString &s, const QStringList &) { EXPECT_FALSE(s.contains(u"<nFat"_s)); }},
        {"dup_sem_nDup", kVenda, [](const QString &t) { return sem(t, u"nDup"_s); },
         [](const QString &, const QString &s, const QStringList &) { EXPECT_EQ(s.count(u"<nDup"_s), 1); }},
        {"dup_sem_dVenc", kVenda, [](const QString &t) { return sem(t, u"dVenc"_s); },
         [](const QString &, const QString &s, const QStringList &) { EXPECT_EQ(s.count(u"<dVenc"_s), 1); }},
        {"modelo55_sem_dest", kVenda, [](const QString &t) { return sem(t, u"dest"_s); },
         [](const QString &, const QString &s, const QStringList &) { EXPECT_FALSE(s.contains(u"<dest"_s)); }},
        {"dest_sem_xNome", kVenda, [](const QString &t) { return sem(t, u"xNome"_s, u"<dest>"_s); },
         [](const QString &, const QString &s, const QStringList &) {
             // The issuer has an xNome too, so only the part inside dest is searched.
             EXPECT_FALSE(trecho(s, u"dest"_s).contains(u"<xNome"_s));
         }},
        {"dest_sem_enderDest", kVenda, [](const QString &t) { return sem(t, u"enderDest"_s); },
         [](const QString &, const QString &s, const QStringList &) { EXPECT_FALSE(s.contains(u"<enderDest"_s)); }},
        {"protNFe_sem_nProt", kVenda, [](const QString &t) { return sem(t, u"nProt"_s); },
         [](const QString &, const QString &s, const QStringList &) {
             // The lack of a protocol number must not cost the document its protocol or its
             // nfeProc wrapper.
             EXPECT_TRUE(s.startsWith(u"<nfeProc"_s));
             EXPECT_TRUE(s.contains(u"<protNFe"_s));
             EXPECT_FALSE(s.contains(u"<nProt"_s));
         }},
        {"item_sem_PIS", kVenda, [](const QString &t) { return sem(t, u"PIS"_s); },
         [](const QString &, const QString &s, const QStringList &) {
             // The sale has three items, so taking out one PIS leaves two. A third would be one
             // made up by the writer.
             EXPECT_EQ(s.count(u"<PIS>"_s), 2);
             EXPECT_FALSE(s.contains(u"PISAliq"_s));
         }},
        {"item_sem_COFINS", kVenda, [](const QString &t) { return sem(t, u"COFINS"_s); },
         [](const QString &, const QString &s, const QStringList &) {
             EXPECT_EQ(s.count(u"<COFINS>"_s), 2);
             EXPECT_FALSE(s.contains(u"COFINSAliq"_s));
         }},
        {"ICMSUFDest_sem_vBCFCPUFDest", kInterestadual, [](const QString &t) { return t; },
         [](const QString &e, const QString &s, const QStringList &) {
             // The published file already lacks the field, so the fixture changes nothing. This
             // check makes sure the group is there, without which the field's absence would mean
             // nothing.
             EXPECT_TRUE(e.contains(u"<ICMSUFDest>"_s));
             EXPECT_FALSE(s.contains(u"vBCFCPUFDest"_s));
         }},
        {"ICMSUFDest_sem_pFCPUFDest", kInterestadual, [](const QString &t) { return sem(t, u"pFCPUFDest"_s); },
         [](const QString &e, const QString &s, const QStringList &) {
             // The input is counted after the removal, so the output must have as many as are
             // left, without a fixed number here.
             EXPECT_EQ(s.count(u"<pFCPUFDest>"_s), e.count(u"<pFCPUFDest>"_s));
         }},
        {"ICMSUFDest_sem_vFCPUFDest", kInterestadual, [](const QString &t) { return sem(t, u"vFCPUFDest"_s); },
         [](const QString &e, const QString &s, const QStringList &) {
             EXPECT_EQ(s.count(u"<vFCPUFDest>"_s), e.count(u"<vFCPUFDest>"_s));
         }},
        {"item_sem_ICMSUFDest", kInterestadual, [](const QString &t) { return sem(t, u"ICMSUFDest"_s); },
         [](const QString &e, const QString &s, const QStringList &) {
             EXPECT_EQ(s.count(u"<ICMSUFDest>"_s), e.count(u"<ICMSUFDest>"_s));
         }},
        {"vol_sem_qVol", kVenda, [](const QString &t) { return sem(t, u"qVol"_s); },
         [](const QString &, const QString &s, const QStringList &) { EXPECT_FALSE(s.contains(u"<qVol"_s)); }},
        {"fat_sem_vOrig", kVenda, [](const QString &t) { return sem(t, u"vOrig"_s); },
         [](const QString &, const QString &s, const QStringList &) { EXPECT_FALSE(s.contains(u"<vOrig"_s)); }},
        {"fat_sem_vDesc", kVenda, [](const QString &t) { return sem(t, u"vDesc"_s, u"<fat>"_s); },
         [](const QString &, const QString &s, const QStringList &) {
             // vDesc also occurs outside the billing, in the document's totals for one, so the
             // whole text cannot be searched.
             EXPECT_FALSE(trecho(s, u"fat"_s).contains(u"<vDesc"_s));
         }},
        {"fat_sem_vLiq", kVenda, [](const QString &t) { return sem(t, u"vLiq"_s); },
         [](const QString &, const QString &s, const QStringList &) { EXPECT_FALSE(s.contains(u"<vLiq"_s)); }},
        {"prod_sem_vDesc", kDesconto, [](const QString &t) { return sem(t, u"vDesc"_s, u"<prod>"_s); },
         [](const QString &e, const QString &s, const QStringList &) {
             EXPECT_EQ(s.count(u"<vDesc>"_s), e.count(u"<vDesc>"_s));
         }},
        {"enderEmit_sem_cPais_e_xPais", kVenda,
         [](const QString &t) { return sem(sem(t, u"cPais"_s, u"<enderEmit>"_s), u"xPais"_s, u"<enderEmit>"_s); },
         [](const QString &, const QString &s, const QStringList &) {
             // "Pais>" ends both cPais and xPais, so one search covers the two.
             EXPECT_FALSE(trecho(s, u"enderEmit"_s).contains(u"Pais>"_s));
         }},
        {"enderDest_sem_cPais_e_xPais", kVenda,
         [](const QString &t) { return sem(sem(t, u"cPais"_s, u"<enderDest>"_s), u"xPais"_s, u"<enderDest>"_s); },
         [](const QString &, const QString &s, const QStringList &) {
             EXPECT_FALSE(trecho(s, u"enderDest"_s).contains(u"Pais>"_s));
         }},
        {"infProt_sem_digVal", kVenda, [](const QString &t) { return sem(t, u"digVal"_s); },
         [](const QString &, const QString &s, const QStringList &) { EXPECT_FALSE(s.contains(u"<digVal"_s)); }},
        {"cEAN_vazio", kVenda,
         [](const QString &t) { return trocar(t, u"<cEAN>SEM GTIN</cEAN>"_s, u"<cEAN></cEAN>"_s); },
         [](const QString &, const QString &s, const QStringList &) {
             // Both spellings of an empty element are accepted, as elementos gives them the same
             // line.
             EXPECT_TRUE(s.contains(u"<cEAN/>"_s) || s.contains(u"<cEAN></cEAN>"_s));
             // Three items with cEAN and cEANTrib make six "SEM GTIN"; one was emptied, so five
             // remain.
             EXPECT_EQ(s.count(u"SEM GTIN"_s), 5);
         }},
        {"cEANTrib_vazio", kVenda,
         [](const QString &t) { return trocar(t, u"<cEANTrib>SEM GTIN</cEANTrib>"_s, u"<cEANTrib></cEANTrib>"_s); },
         [](const QString &, const QString &s, const QStringList &) {
             EXPECT_TRUE(s.contains(u"<cEANTrib/>"_s) || s.contains(u"<cEANTrib></cEANTrib>"_s));
             EXPECT_EQ(s.count(u"SEM GTIN"_s), 5);
         }},
        {"vTotTrib_zero", kVenda, [](const QString &t) { return t; },
         [](const QString &, const QString &s, const QStringList &) {
             // One for each of the three items: a zero that was read is written again, not dropped
             // as if it were missing.
             EXPECT_EQ(s.count(u"<vTotTrib>0.00</vTotTrib>"_s), 3);
         }},
        // Zeros the issuer chose to write are values, not absences.
        {"ICMS00_com_FCP_zerado", kPequena,
         [](const QString &t) {
             // The schema fixes the order of elements, so the two fields go right after vICMS. The
             // anchor keeps the change inside ICMS00, as vICMS appears in other groups too.
             return trocar(t, u"</vICMS>"_s, u"</vICMS><pFCP>0.00</pFCP><vFCP>0.00</vFCP>"_s, u"<ICMS00>"_s);
         },
         [](const QString &, const QString &s, const QStringList &) {
             const QString icms = trecho(s, u"ICMS00"_s);
             // The input says 0.00 and the output 0.0000. The element comparison still passes,
             // because porValor brings both down to 0.
             EXPECT_TRUE(icms.contains(u"<pFCP>0.0000</pFCP>"_s)) << icms.toStdString(); // rates have four places
             EXPECT_TRUE(icms.contains(u"<vFCP>0.00</vFCP>"_s)) << icms.toStdString();
         }},
        {"chave_confere", kPequena, [](const QString &t) { return t; },
         [](const QString &, const QString &, const QStringList &alertas) {
             // Only alerts about the key are looked at; others do not fail the case.
             EXPECT_EQ(alertas.filter(u"/Id("_s), QStringList());
         }},
        {"chave_difere_de_tpEmis", kPequena,
         [](const QString &t) { return trocar(t, u"<tpEmis>1</tpEmis>"_s, u"<tpEmis>6</tpEmis>"_s); },
         [](const QString &, const QString &s, const QStringList &alertas) {
             // The 35th digit of the key is its tpEmis, here 1, while the field now says 6. Both
             // must come back as they were read, and the alert names only the field that
             // disagrees.
             EXPECT_TRUE(s.contains(u"Id=\"NFe35180834128745000152550010000476711079516696\""_s));
             EXPECT_TRUE(s.contains(u"<tpEmis>6</tpEmis>"_s));
             EXPECT_EQ(alertas.filter(u"/Id("_s),
                       QStringList{u"TAG: ID:A03/Id(Chave de acesso) - A chave de acesso lida não confere com os "
                                   u"campos da nota (tpEmis); a chave lida foi mantida."_s});
         }},
        // As published: the key ends in 1, the identification says 9.
        {"chave_difere_de_cDV", kVenda, [](const QString &t) { return t; },
         [](const QString &, const QString &s, const QStringList &alertas) {
             EXPECT_TRUE(s.contains(u"Id=\"NFe26180875335849000115550010000016871192213331\""_s));
             EXPECT_TRUE(s.contains(u"<cDV>9</cDV>"_s));
             EXPECT_EQ(alertas.filter(u"/Id("_s),
                       QStringList{u"TAG: ID:A03/Id(Chave de acesso) - A chave de acesso lida não confere com os "
                                   u"campos da nota (cDV); a chave lida foi mantida."_s});
         }},
    };
    return lista;
}

// GoogleTest finds this overload through the namespace of Caso and shows the name in failures,
// instead of the bytes of the struct.
void PrintTo(const Caso &caso, std::ostream *os)
{
    *os << caso.nome;
}

// Needs no state of its own; it only ties the parameter type to the suite.
class NFeIdaEVoltaCasos : public testing::TestWithParam<Caso> {};

TEST_P(NFeIdaEVoltaCasos, ReadDocumentComesBackAsItWas)
{
    const Caso &caso = GetParam();
    const QString entrada = caso.fixture(idavolta::lerAmostra(caso.arquivo));
    // The input must be valid before anything is asked of the output, or a schema error further
    // down could come from the fixture and not from the writer.
    ASSERT_EQ(idavolta::esquemaProc().erros(entrada.toUtf8()), QStringList()) << "a nota de partida não valida";
    const idavolta::Escrita saida = idavolta::reescrever(entrada);
    // Kept before the output is checked, so the file is there to look at when a check fails.
    testsupport::guardaArtefato(u"nfe-idavolta/"_s + QString::fromLatin1(caso.nome) + u".xml"_s, saida.xml.toUtf8());
    EXPECT_EQ(idavolta::esquemaProc().erros(saida.xml.toUtf8()), QStringList());
    const QStringList origem = idavolta::elementos(entrada), escrito = idavolta::elementos(saida.xml);
    // Comparing inside EXPECT_TRUE keeps a failure short: it prints the first lines that differ
    // instead of two whole lists.
    EXPECT_TRUE(origem == escrito) << idavolta::diferencas(origem, escrito).toStdString();
    // The checks on the output do not end the test, so the case's own run even after one of them
    // has failed.
    caso.conferir(entrada, saida.xml, saida.alertas);
}

// Uses the case name in place of an index, so a test can be filtered by name and keeps it when the
// list changes.
INSTANTIATE_TEST_SUITE_P(Casos, NFeIdaEVoltaCasos, testing::ValuesIn(casos()),
                         [](const testing::TestParamInfo<Caso> &info) { return std::string(info.param.nome); });

// The same lacks in a document built here (the record of what was read dropped): the writer's
// defaults fill them, as the layout asks of the system's own documents.
TEST(NFeIdaEVoltaCasos, DocumentBuiltHere_GetsTheWritersDefaults)
{
    QString texto = idavolta::lerAmostra(kVenda);
    texto = sem(texto, u"PIS"_s);
    texto = sem(sem(texto, u"cPais"_s, u"<enderEmit>"_s), u"xPais"_s, u"<enderEmit>"_s);
    texto = trocar(texto, u"<cEAN>SEM GTIN</cEAN>"_s, u"<cEAN></cEAN>"_s);
    docfiscal::TNFe nfe;
    docfiscal::TNFeR leitor(nfe);
    leitor.Leitor.Arquivo = texto;
    leitor.LerXml();
    // Has to stand between reading and writing: LerXml fills nfe, and GerarXml must no longer find
    // which elements were read.
    nfe.ElementosLidos.Limpar();
    docfiscal::TNFeW escritor(nfe);
    escritor.GerarXml();
    const QString xml = escritor.Gerador.ArquivoFormatoXML;
    testsupport::guardaArtefato(u"nfe-idavolta/feita-aqui.xml"_s, xml.toUtf8());
    EXPECT_EQ(idavolta::esquemaProc().erros(xml.toUtf8()), QStringList());
    // Back to six, because the emptied cEAN gets "SEM GTIN" from the writer; the round trip above
    // leaves five.
    EXPECT_EQ(xml.count(u"SEM GTIN"_s), 6);
    // Two groups that were read and one supplied by the writer for the first item.
    EXPECT_EQ(xml.count(u"<PIS>"_s), 3);
    // Both fields were taken out of the issuer's address, so these values can only come from the
    // writer's defaults.
    EXPECT_TRUE(trecho(xml, u"enderEmit"_s).contains(u"<cPais>1058</cPais><xPais>BRASIL</xPais>"_s));
}

} // namespace
