// The CT-e ini text: its export (the text's shape, the groups of each kind, the names that keep
// the units of each carried document and the papers of each prior document apart, the one ICMS
// group, the refusals) and the import's edge cases, under the C and the Brazilian locale; the
// document list's wrappers, which add nothing when a text fails and never change the settings.
#include "CTeIniTestes.h"

#include "documents/cte/component/DAZuCTe.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "platform/base/Error.h"
#include "support/Localidade.h"
#include "support/TempDir.h"

#include <QFile>
#include <QRegularExpression>

using namespace cte;
using namespace ctetestes;
using namespace Qt::StringLiterals;

namespace {

// Brazilian Portuguese writes a comma for decimals and a point for thousands, the reverse of C. A
// conversion that followed the process locale would give another text or another number in one of
// the two passes.
const char *const kLocalidades[] = {"C", "pt_BR"};

// The section names in the order of the text, repeats included, so the tests can compare both
// presence and sequence.
QStringList secoes(const QString &texto)
{
    // In multiline mode `$` stands just before the LF, so the CR has to be matched by the pattern
    // itself. The anchors take a header only when it fills its line: a bracket inside a value, or
    // a header that ends in a bare LF, is not counted.
    static const QRegularExpression cabecalho(u"^\\[([^\\]]+)\\]\\r$"_s, QRegularExpression::MultilineOption);
    QStringList nomes;
    for (auto it = cabecalho.globalMatch(texto); it.hasNext();)
        nomes << it.next().captured(1);
    return nomes;
}

// The one value of `chave` under `[secao]` in the text, "" when absent.
QString valor(const QString &texto, const QString &secao, const QString &chave)
{
    // The search takes the whole header, closing bracket and line end included, so asking for
    // `ICMS` does not stop at `[ICMS00]`. An empty result may mean no section, no key or a key
    // without a value; tests that need to tell these apart must look at `secoes` too.
    const qsizetype inicio = texto.indexOf(u'[' + secao + u"]\r\n"_s);
    if (inicio < 0)
        return {};
    // The section runs up to the CR LF before the next header, or to the end of the text when it
    // is the last one. That cut drops the CR LF of the section's last line, which is why one is
    // added back before matching; without it the last key would not be found.
    const qsizetype fim = texto.indexOf(u"\r\n["_s, inicio + 1);
    const QString corpo = texto.mid(inicio, fim < 0 ? -1 : fim - inicio);
    // The CR LF in front and the `=` behind make the key match whole: `CNPJ` does not match a line
    // `CNPJCPF=...`. The header's own line end serves as the CR LF in front of the first key.
    const QRegularExpression linha(u"\\r\\n"_s + QRegularExpression::escape(chave) + u"=([^\\r]*)\\r\\n"_s);
    const QRegularExpressionMatch m = linha.match(corpo + u"\r\n"_s);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The shape every export has: one CR LF after every line, no empty line, no bare CR or LF.
void confereForma(const QString &texto)
{
    // Equal counts are what exclude stray characters: every LF must belong to a CR LF pair, and so
    // must every CR. The opening lines include `versao=4.00`, so this check fits only documents of
    // that layout.
    EXPECT_TRUE(texto.endsWith(u"\r\n"_s));
    EXPECT_FALSE(texto.contains(u"\r\n\r\n"_s));
    EXPECT_EQ(texto.count(u'\n'), texto.count(u"\r\n"_s));
    EXPECT_EQ(texto.count(u'\r'), texto.count(u"\r\n"_s));
    EXPECT_TRUE(texto.startsWith(u"[infCTe]\r\nversao=4.00\r\n[ide]\r\n"_s));
}

// Adds nothing to its base; it gives these tests a suite name of their own, apart from the
// round-trip suite built on the same base.
class CTeIni : public FusoDosEstados {};

// --- export ---

TEST_F(CTeIni, RoadCTe_TheSectionsOfItsKindInOrder)
{
    for (const char *local : kLocalidades) {
        SCOPED_TRACE(local);
        // Declared inside the loop so that it lives for one pass: the export and all the readings
        // of its text happen while it exists, and it is gone before the next locale starts.
        testsupport::Localidade localidade(local);
        TCTe c;
        normal(c);
        const QString texto = exportar(c, u"rodo-"_s + QString::fromLatin1(local));
        confereForma(texto);
        // Both lists are joined into one string, so a missing, extra or misplaced section fails
        // alike and the message shows the two full sequences. A new section in the export has to
        // be added here at its exact place.
        EXPECT_EQ(secoes(texto).join(u' ').toStdString(),
                  QStringList({u"infCTe"_s, u"ide"_s, u"toma3"_s, u"toma4"_s, u"compl"_s, u"ObsCont001"_s, u"emit"_s,
                               u"rem"_s, u"Dest"_s, u"Exped"_s, u"Receb"_s, u"vPrest"_s, u"Comp001"_s, u"Imp"_s,
                               u"ICMS00"_s, u"ICMSUFFim"_s, u"infCarga"_s, u"infQ001"_s, u"infCTeNorm"_s, u"occ001"_s,
                               u"infNFe001"_s, u"infUnidCargaNFe001001"_s, u"lacUnidCargaNFe001001001"_s, u"Rodo"_s,
                               u"cobr"_s, u"autXML01"_s, u"infRespTec"_s})
                      .join(u' ')
                      .toStdString());
        // The time of issue is kept; numbers in one form whatever the locale.
        EXPECT_EQ(valor(texto, u"ide"_s, u"dhEmi"_s), u"01/12/2026 10:20:30"_s);
        // Decimals go out with a comma under both locales, without padding zeros (150,5) and
        // without a thousands separator (1000, not 1.000).
        EXPECT_EQ(valor(texto, u"infQ001"_s, u"qCarga"_s), u"150,5"_s);
        EXPECT_EQ(valor(texto, u"infCarga"_s, u"vCarga"_s), u"1000"_s);
        EXPECT_EQ(valor(texto, u"infUnidCargaNFe001001"_s, u"qtdRat"_s), u"1,5"_s);
        // A field that is only a date is written without a time, unlike `dhEmi` above.
        EXPECT_EQ(valor(texto, u"occ001"_s, u"dEmi"_s), u"30/11/2026"_s);
        EXPECT_EQ(valor(texto, u"ide"_s, u"mod"_s), u"57"_s);
    }
}

TEST_F(CTeIni, CTeOS_ItsGroupsAndTheInsuranceOnce)
{
    TCTe c;
    cteOS(c, false);
    // A state of the route and a federal tax value are set by hand, since the checks below look
    // for `infPercurso001` and for `vPIS` written as 1,65.
    c.ide.infPercurso.New()->UFPer = u"MG"_s;
    c.imp.infTribFed.vPIS = moeda("1.65");
    const QString texto = exportar(c, u"cteos"_s);
    confereForma(texto);
    const QStringList nomes = secoes(texto);
    for (const QString &nome : {u"infPercurso001"_s, u"toma"_s, u"infTribFed"_s, u"infServico"_s, u"infDocRef001"_s,
                                u"RodoOS"_s, u"veic001"_s, u"prop001"_s, u"infFretamento"_s, u"infSeg001"_s})
        EXPECT_TRUE(nomes.contains(nome)) << nome.toStdString();
    // The insurance goes out as `infSeg` alone. The import also knows the name `Seg`, so writing
    // both would put the same item in the text twice.
    EXPECT_FALSE(nomes.contains(u"Seg001"_s));
    // `indexOf` gives -1 for a name that is not there, which would also satisfy this comparison if
    // `RodoOS` were missing. The loop above is what proves that it is present; this line proves
    // only the order.
    EXPECT_LT(nomes.indexOf(u"RodoOS"_s), nomes.indexOf(u"veic001"_s));
    EXPECT_EQ(valor(texto, u"infFretamento"_s, u"dhViagem"_s), u"02/12/2026 08:00:00"_s);
    EXPECT_EQ(valor(texto, u"infTribFed"_s, u"vPIS"_s), u"1,65"_s);

    // Without a TAF: neither the road group of the OS nor its vehicle nor the charter.
    c.infCTeNorm.rodoOS.TAF.clear();
    // The same document is exported again with nothing but the TAF cleared, so the loss of these
    // four sections can come from that field alone.
    const QString semTAF = exportar(c, u"cteos-sem-taf"_s);
    for (const QString &nome : {u"RodoOS"_s, u"veic001"_s, u"prop001"_s, u"infFretamento"_s})
        EXPECT_FALSE(secoes(semTAF).contains(nome)) << nome.toStdString();
}

TEST_F(CTeIni, GTVe_ItsOwnGroupsWithoutValuesOrCargo)
{
    TCTe c;
    gtve(c);
    const QString texto = exportar(c, u"gtve"_s);
    confereForma(texto);
    const QStringList nomes = secoes(texto);
    for (const QString &nome : {u"origem"_s, u"destino"_s, u"detGTV"_s, u"infEspecie001"_s, u"infVeiculo001"_s})
        EXPECT_TRUE(nomes.contains(nome)) << nome.toStdString();
    // A GTV-e has no service values, tax, cargo, normal content or billing sections. The absence
    // is checked by name because an empty group written by mistake would not upset the checks of
    // form.
    for (const QString &nome : {u"vPrest"_s, u"Imp"_s, u"ICMS00"_s, u"infCarga"_s, u"infCTeNorm"_s, u"cobr"_s})
        EXPECT_FALSE(nomes.contains(nome)) << nome.toStdString();
    EXPECT_EQ(valor(texto, u"ide"_s, u"dhSaidaOrig"_s), u"01/12/2026 11:00:00"_s);
    EXPECT_EQ(valor(texto, u"infEspecie001"_s, u"vEspecie"_s), u"50000"_s);
}

TEST_F(CTeIni, ThreeComplementedKeys_TwoDigitSections)
{
    TCTe c;
    complemento(c);
    c.infCteComp10.New()->chCTe = chave(57, 1002, kCNPJEmitente);
    c.infCteComp10.New()->chCTe = chave(57, 1003, kCNPJEmitente);
    const QString texto = exportar(c, u"complemento"_s);
    confereForma(texto);
    // The section number is the index plus one: item 0 is `InfCteComp01` and item 2 is
    // `InfCteComp03`. The keys are compared one by one, so items written in another order would
    // fail as well.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(valor(texto, u"InfCteComp0%1"_s.arg(i), u"chCTe"_s), c.infCteComp10[i - 1].chCTe);
    // This list is numbered in two digits, unlike most lists of the format, so the three-digit
    // name must not appear.
    EXPECT_FALSE(texto.contains(u"[InfCteComp001]"_s));
}

TEST_F(CTeIni, NoValidKey_RefusedBeforeAnySection)
{
    TCTe c;
    normal(c);
    // The inner catch checks the message and then throws again, because `EXPECT_THROW` has to see
    // the exception leave the block. Without the second throw the test would fail even with the
    // right message.
    EXPECT_THROW(
        {
            try {
                GerarCTeIni(c);
            } catch (const EDAZuCTeException &e) {
                EXPECT_EQ(e.message(), u"CTe Inconsistente para gerar INI. Chave Inválida."_s);
                throw;
            }
        },
        EDAZuCTeException);
    gerarChave(c);
    QString id = c.infCTe.Id;
    // A final 0 becomes 1 and any other digit becomes 0, so the new digit differs from the right
    // one whatever key was generated.
    id[id.size() - 1] = id.back() == u'0' ? u'1' : u'0'; // the check digit no longer matches
    c.infCTe.Id = id;
    EXPECT_THROW(GerarCTeIni(c), EDAZuCTeException);
}

// Only the group of the document's own situation is written, and the import gives it back.
TEST_F(CTeIni, EachTaxSituation_OnlyItsGroup_ReadBackTheSame)
{
    // The names of all the tax groups, used to pick them out of the sections found. Comparing the
    // whole filtered list with one name catches a second group written beside the right one, which
    // a plain search for the expected name would miss.
    const QStringList grupos = {u"ICMS00"_s, u"ICMS20"_s, u"ICMS45"_s, u"ICMS60"_s,
                                u"ICMS90"_s, u"ICMSOutraUF"_s, u"ICMSSN"_s};
    for (const TCasoICMS &caso : casosICMS()) {
        SCOPED_TRACE(caso.nome);
        TCTe c;
        normal(c);
        icms(c, caso.situ);
        const QString texto = exportar(c, u"icms-"_s + QString::fromLatin1(caso.nome));
        QStringList escritos;
        for (const QString &nome : secoes(texto))
            if (grupos.contains(nome))
                escritos << nome;
        // `nome` does double duty in each case: it labels the failure and is the exact name of the
        // section expected.
        EXPECT_EQ(escritos, QStringList{QString::fromLatin1(caso.nome)});
        const TCTe lido = importar(texto);
        EXPECT_EQ(lido.imp.ICMS.SituTrib, caso.situ);
    }
    // Situation 41 has no section of its own but shares `ICMS45`, so the name of the group does
    // not settle the situation: the `CST` inside it must say 41.
    TCTe c;
    normal(c);
    icms(c, dfe::cst41);
    EXPECT_EQ(valor(exportar(c, u"icms-41"_s), u"ICMS45"_s, u"CST"_s), u"41"_s);
}

// An NF, an NF-e and another document, each the first of its list and each with its own units:
// every one keeps its own, in names of its list.
TEST_F(CTeIni, UnitsOfDocumentsWithTheSameNumber_EachKeepsItsOwn)
{
    TCTe c;
    documentosDoMesmoNumero(c);
    const QString texto = exportar(c, u"unidades-mesmo-numero"_s);
    // The numbers run from the outside in, after the name of the list. `infUnidCargaNF001001001`
    // is NF 1, transport unit 1, cargo unit 1, while `infUnidCargaNFe001001` is cargo unit 1
    // directly under NF-e 1. Without the list's name, the cargo inside the NF's transport unit and
    // that of the other document would both be `infUnidCarga001001001`.
    for (const QString &nome : {u"infUnidTranspNF001001"_s, u"lacUnidTranspNF001001001"_s, u"infUnidCargaNF001001001"_s,
                                u"infUnidCargaNFe001001"_s, u"lacUnidCargaNFe001001001"_s, u"infUnidTranspOutros001001"_s,
                                u"infUnidCargaOutros001001001"_s})
        EXPECT_TRUE(secoes(texto).contains(nome)) << nome.toStdString();
    const TCTe lido = importar(texto);
    const TInfDoc &lidos = lido.infCTeNorm.infDoc;
    // The counts are asserted rather than expected wherever an index follows, so a list that came
    // back empty ends the test instead of being read out of range.
    ASSERT_EQ(lidos.infNF.Count(), 1);
    ASSERT_EQ(lidos.infNFe.Count(), 1);
    ASSERT_EQ(lidos.infOutros.Count(), 1);
    ASSERT_EQ(lidos.infNF[0].infUnidTransp.Count(), 1);
    EXPECT_EQ(lidos.infNF[0].infUnidTransp[0].infUnidCarga[0].idUnidCarga, u"CONT1"_s);
    // The zero counts matter as much as the values: they show that the NF did not also take the
    // NF-e's cargo unit, and that the NF-e did not take a transport unit of its neighbours.
    EXPECT_EQ(lidos.infNF[0].infUnidCarga.Count(), 0);
    ASSERT_EQ(lidos.infNFe[0].infUnidCarga.Count(), 1);
    EXPECT_EQ(lidos.infNFe[0].infUnidCarga[0].lacUnidCarga[0].nLacre, u"NFE-LACRE"_s);
    EXPECT_EQ(lidos.infNFe[0].infUnidTransp.Count(), 0);
    ASSERT_EQ(lidos.infOutros[0].infUnidTransp.Count(), 1);
    EXPECT_EQ(lidos.infOutros[0].infUnidTransp[0].infUnidCarga[0].idUnidCarga, u"OUTRO-CARGA"_s);
}

TEST_F(CTeIni, TwoPriorDocumentsOfOneEmitter_EachKeepsItsPapers)
{
    TCTe c;
    substitutoCompleto(c);
    TEmiDocAntCollectionItem &emi = c.infCTeNorm.docAnt.emiDocAnt[0];
    // The second prior document now holds both a paper and an electronic key, so its two lists are
    // numbered side by side under the same document.
    auto *segundo = emi.idDocAnt[1].idDocAntPap.New();
    segundo->tpDoc = daCTRC;
    segundo->nDoc = u"654"_s;
    const QString texto = exportar(c, u"dois-documentos-anteriores"_s);
    // The three numbers are emitter, prior document and paper. The first paper of document 1 is
    // `001001001` and the first of document 2 is `001002001`; the middle number is what keeps 321
    // and 654 with their own documents.
    EXPECT_EQ(valor(texto, u"idDocAntPap001001001"_s, u"nDoc"_s), u"321"_s);
    EXPECT_EQ(valor(texto, u"idDocAntPap001002001"_s, u"nDoc"_s), u"654"_s);
    EXPECT_EQ(valor(texto, u"idDocAntEle001002001"_s, u"chCTe"_s), emi.idDocAnt[1].idDocAntEle[0].chCTe);
    const TCTe lido = importar(texto);
    const TEmiDocAntCollectionItem &volta = lido.infCTeNorm.docAnt.emiDocAnt[0];
    ASSERT_EQ(volta.idDocAnt.Count(), 2);
    ASSERT_EQ(volta.idDocAnt[0].idDocAntPap.Count(), 1);
    EXPECT_EQ(volta.idDocAnt[0].idDocAntPap[0].tpDoc, daATRE);
    EXPECT_EQ(volta.idDocAnt[0].idDocAntEle.Count(), 0);
    ASSERT_EQ(volta.idDocAnt[1].idDocAntPap.Count(), 1);
    EXPECT_EQ(volta.idDocAnt[1].idDocAntPap[0].nDoc, u"654"_s);
    EXPECT_EQ(volta.idDocAnt[1].idDocAntEle.Count(), 1);
}

// A line break, text beyond Windows-1252, a backslash escape of its own and the end marker as a
// value all stay inside their one line and come back as they were.
TEST_F(CTeIni, ValuesOfSeveralLinesAndAnyCharacter_ComeBackWhole)
{
    TCTe c;
    normal(c);
    // Mixes a CR LF with a bare LF on purpose. Each character is escaped by itself, so the text
    // shows `\x0D\x0A` in one place and `\x0A` in the other, and the reading can restore both line
    // ends exactly.
    c.Compl.xObs = u"primeira linha\r\nsegunda linha\nterceira"_s;
    // The value holds a backslash followed by x41 as plain characters. If the export left that
    // backslash as it is, the import would take it for an escape and give back the letter A.
    c.Compl.ObsCont[0].xTexto = u"Ação → ✓ \\x41 😀"_s;
    // An unescaped FIM in this key ends the list on import. The item after it is there to prove
    // that the reading went on: losing it would mean that the value was taken for the marker.
    c.Compl.ObsCont.New()->xCampo = u"FIM"_s;
    c.Compl.ObsCont.New()->xCampo = u"DEPOIS"_s;
    const QString texto = exportar(c, u"valores-especiais"_s);
    confereForma(texto);
    EXPECT_EQ(valor(texto, u"compl"_s, u"xObs"_s), u"primeira linha\\x0D\\x0Asegunda linha\\x0Aterceira"_s);
    const TCTe lido = importar(texto);
    EXPECT_EQ(lido.Compl.xObs, c.Compl.xObs);
    ASSERT_EQ(lido.Compl.ObsCont.Count(), 3);
    EXPECT_EQ(lido.Compl.ObsCont[0].xTexto, c.Compl.ObsCont[0].xTexto);
    EXPECT_EQ(lido.Compl.ObsCont[1].xCampo, u"FIM"_s);
    EXPECT_EQ(lido.Compl.ObsCont[2].xCampo, u"DEPOIS"_s);
}

TEST_F(CTeIni, ListLongerThanItsNumbering_RefusedNeverCut)
{
    TCTe c;
    normal(c);
    // The key is made first because `GerarCTeIni` refuses a document without a valid one. The
    // refusals below must come from the length of a list and not from the key.
    gerarChave(c);
    // The 999 items fill the three-digit numbering exactly and are accepted; one more would need
    // the number 1000.
    for (int i = 0; i < 999; ++i)
        c.Compl.ObsFisco.New()->xCampo = u"C%1"_s.arg(i);
    EXPECT_NO_THROW(GerarCTeIni(c));
    c.Compl.ObsFisco.New()->xCampo = u"C999"_s;
    EXPECT_THROW(GerarCTeIni(c), base::Error);
    // Fills up to 100 whatever the document already had, one past the largest two-digit number.
    while (c.autXML.Count() < 100)
        c.autXML.New()->CNPJCPF = kCNPJAutorizado;
    // The overlong list is emptied before the next check, otherwise it would raise the same kind
    // of error and hide whether the downloaders are refused.
    c.Compl.ObsFisco.Clear();
    EXPECT_THROW(GerarCTeIni(c), base::Error); // 100 downloaders in two digits

    // Read: the item 1000 is refused, not taken for another.
    QString texto = u"[ide]\r\nmod=57\r\n"_s;
    // The width of 3 is a minimum: 1 becomes `001`, but 1000 keeps its four digits and gives the
    // section `ObsFisco1000`.
    for (int i = 1; i <= 1000; ++i)
        texto += u"[ObsFisco%1]\r\nxCampo=C\r\n"_s.arg(i, 3, 10, QChar(u'0'));
    TCTe lido;
    EXPECT_THROW(LerArqIni(texto, lido, {}), base::Error);
    // None of the 999 items that were in order reaches the caller's document: a refused import
    // delivers nothing, not even the valid part.
    EXPECT_EQ(lido.Compl.ObsFisco.Count(), 0);
}

// --- import ---

TEST_F(CTeIni, IdeAndEmitAlone_TheDefaultTable)
{
    for (const char *local : kLocalidades) {
        SCOPED_TRACE(local);
        testsupport::Localidade localidade(local);
        TLeituraCTeIni leitura;
        // The emission code and the environment are given by the caller, and the text mentions
        // neither. Both must turn up in the document read, as `tpEmis` and `tpAmb`.
        leitura.FormaEmissaoCodigo = 5;
        leitura.Ambiente = dfe::taHomologacao;
        // Takes the place of the XML writer, so a text with only two sections can be read and the
        // test judges the filled fields alone. Other tests below pass the same empty callback for
        // that reason.
        leitura.GerarXML = [](TCTe &) { return QString(); };
        const TCTe c = importar(u"[ide]\r\ncCT=7\r\n[emit]\r\nCNPJ=11222333000181\r\nUF=PR\r\n"_s, nullptr, leitura);
        bool ok = false;
        EXPECT_EQ(c.infCTe.versao, 4);
        EXPECT_EQ(c.ide.cCT, 7);
        EXPECT_EQ(c.ide.serie, 1);
        EXPECT_EQ(c.ide.modelo, 57);
        EXPECT_EQ(c.ide.tpImp, dfe::StrToTipoImpressao(ok, u"1"_s));
        EXPECT_EQ(c.ide.indIEToma, dfe::StrToIndIEDest(ok, u"1"_s));
        EXPECT_EQ(c.ide.modal, dfe::mdRodoviario);
        EXPECT_EQ(c.ide.verProc, u"DAZuCTe"_s);
        EXPECT_EQ(c.ide.tpAmb, dfe::taHomologacao);
        EXPECT_EQ(c.ide.tpEmis, dfe::StrToTipoEmissao(ok, u"5"_s));
        // The text gives no state code; 41 is derived from the issuer's `UF=PR`.
        EXPECT_EQ(c.ide.cUF, 41);
        // Not every absent key gets a default: the time of issue stays without a value and is not
        // filled with the current time.
        EXPECT_FALSE(c.ide.dhEmi.isValid());
        // The sender's country is filled in although the text has no section for the sender.
        EXPECT_EQ(c.rem.enderReme.cPais, 1058);
        EXPECT_EQ(c.rem.enderReme.xPais, u"BRASIL"_s);
        EXPECT_EQ(c.Emit.CRT, crtNenhum);
        EXPECT_EQ(c.infCTeNorm.infDoc.infNF.Count(), 0);
    }
}

TEST_F(CTeIni, EmptyKeys_TextEmptyIntDefault)
{
    // The braces fill `TLeituraCTeIni` by position: layout version, emission code, environment and
    // the callback that makes the XML. Changing the order of its fields would affect every test
    // that builds it this way.
    const TCTe c = importar(u"[ide]\r\nmod=\r\ntpImp=\r\nverProc=\r\nserie=12a\r\n"_s, nullptr,
                            {ve400, 1, dfe::taProducao, [](TCTe &) { return QString(); }});
    // An empty key is not the same as an absent one. An empty integer falls back to its default
    // (57), and so does an unreadable one (`12a` gives 1, not 12). An empty `verProc` stays empty
    // and an empty `tpImp` means no printing, where the absent keys of the test above gave
    // `DAZuCTe` and type 1.
    EXPECT_EQ(c.ide.modelo, 57);
    EXPECT_EQ(c.ide.serie, 1);
    EXPECT_EQ(c.ide.tpImp, dfe::tiSemGeracao);
    EXPECT_TRUE(c.ide.verProc.isEmpty());
}

TEST_F(CTeIni, NumbersAndDates_EitherSeparatorAnyLocale)
{
    for (const char *local : kLocalidades) {
        SCOPED_TRACE(local);
        testsupport::Localidade localidade(local);
        const QString texto = u"[ide]\r\ndhEmi=01/12/2026 14:30:00\r\n[infCarga]\r\nvCarga=1.234,56\r\n"
                              u"[infQ001]\r\ncUnid=01\r\nqCarga=1,5\r\n[infQ002]\r\ncUnid=01\r\nqCarga=1.5\r\n"
                              u"[infQ003]\r\ncUnid=01\r\nqCarga=abc\r\n[infQ004]\r\ncUnid=01\r\nqCarga=0,00004\r\n"_s;
        const TCTe c = importar(texto, nullptr, {ve400, 1, dfe::taProducao, [](TCTe &) { return QString(); }});
        // With both separators present the point groups thousands and the comma marks the
        // decimals, so `1.234,56` is 1234.56. A point alone, as in `1.5`, marks the decimals.
        EXPECT_EQ(c.infCTeNorm.infCarga.vCarga, moeda("1234.56"));
        ASSERT_EQ(c.infCTeNorm.infCarga.infQ.Count(), 4);
        EXPECT_EQ(c.infCTeNorm.infCarga.infQ[0].qCarga, moeda("1.5"));
        EXPECT_EQ(c.infCTeNorm.infCarga.infQ[1].qCarga, moeda("1.5"));
        // A number that cannot be read becomes zero without an error, and its item stays in the
        // list. Dates are stricter, as the next test shows.
        EXPECT_EQ(c.infCTeNorm.infCarga.infQ[2].qCarga, moeda("0"));
        EXPECT_EQ(c.infCTeNorm.infCarga.infQ[3].qCarga, moeda("0")); // four places
        EXPECT_EQ(c.ide.dhEmi, QDateTime(QDate(2026, 12, 1), QTime(14, 30)));
    }
}

TEST_F(CTeIni, UnreadableDateOrTime_StopsTheImportLeavingTheDocument)
{
    const TLeituraCTeIni leitura{ve400, 1, dfe::taProducao, [](TCTe &) { return QString(); }};
    // November has 30 days, and 25:99 is no time of day. In both texts the valid `nCT=5` stands
    // before the bad value, so an import that filled the caller's document as it went would
    // already have changed it.
    for (const QString &texto : {u"[ide]\r\nnCT=5\r\ndhEmi=31/11/2026\r\n"_s,
                                 u"[ide]\r\nnCT=5\r\n[compl]\r\nTipoHora=1\r\nhProg=25:99\r\n"_s}) {
        SCOPED_TRACE(texto.toStdString());
        TCTe c;
        c.ide.nCT = 1;
        EXPECT_THROW(LerArqIni(texto, c, leitura), base::Error);
        // Still the 1 set before the call and not the 5 of the text: the document is replaced only
        // when the whole text has been read.
        EXPECT_EQ(c.ide.nCT, 1);
    }
    // A lone 0 counts as no date, not as an unreadable one, so the import goes on and leaves the
    // field without a value.
    EXPECT_FALSE(importar(u"[ide]\r\ndhEmi=0\r\n"_s, nullptr, leitura).ide.dhEmi.isValid());
    const TCTe c = importar(u"[compl]\r\nTipoHora=1\r\ntpHor=1\r\nhProg=08:15:00\r\n"_s, nullptr, leitura);
    EXPECT_EQ(c.Compl.Entrega.comHora.hProg.time(), QTime(8, 15));
}

TEST_F(CTeIni, InfNFOfModel55_StopsWithTheConverterMessage)
{
    TCTe c;
    c.ide.nCT = 1;
    try {
        // The first NF is valid and only the second carries the refused model. The checks after
        // the catch show that neither `nCT=9` nor that first NF was left behind.
        LerArqIni(u"[ide]\r\nnCT=9\r\n[infNF001]\r\nmod=01\r\nnDoc=1\r\n[infNF002]\r\nmod=55\r\n"_s, c, {});
        FAIL() << "no error";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"Valor string inválido para TpcteModeloNF: 55"_s);
    }
    EXPECT_EQ(c.ide.nCT, 1);
    EXPECT_EQ(c.infCTeNorm.infDoc.infNF.Count(), 0);
}

TEST_F(CTeIni, ListEnds_AtFIMBlankOrAGap)
{
    const TLeituraCTeIni leitura{ve400, 1, dfe::taProducao, [](TCTe &) { return QString(); }};
    // Each list ends in its own way. `ObsCont` stops at FIM in capitals, so item 4 is not read,
    // while the lower-case `fim` is an ordinary value. `ObsFisco` stops at a key of blanks, and
    // `infQ` at the missing number 002, even though an item 003 follows in both.
    const TCTe c = importar(u"[ObsCont001]\r\nxCampo=A\r\n[ObsCont002]\r\nxCampo=fim\r\n[ObsCont003]\r\nxCampo=FIM\r\n"
                            u"[ObsCont004]\r\nxCampo=D\r\n"
                            u"[ObsFisco001]\r\nCampo=F1\r\nTexto=T1\r\n[ObsFisco002]\r\nxCampo=   \r\n[ObsFisco003]\r\nxCampo=G\r\n"
                            u"[infQ001]\r\ncUnid=01\r\n[infQ003]\r\ncUnid=02\r\n"_s,
                            nullptr, leitura);
    ASSERT_EQ(c.Compl.ObsCont.Count(), 2);
    EXPECT_EQ(c.Compl.ObsCont[1].xCampo, u"fim"_s);
    ASSERT_EQ(c.Compl.ObsFisco.Count(), 1);
    // The item was written with the keys `Campo` and `Texto`, which are accepted in place of
    // `xCampo` and `xTexto`.
    EXPECT_EQ(c.Compl.ObsFisco[0].xCampo, u"F1"_s);
    EXPECT_EQ(c.Compl.ObsFisco[0].xTexto, u"T1"_s);
    EXPECT_EQ(c.infCTeNorm.infCarga.infQ.Count(), 1);
}

TEST_F(CTeIni, DownloadersInTwoAndThreeDigits_Mixed)
{
    // The width is looked for item by item: number 1 is found in two digits and number 2 in three,
    // within one list.
    const TCTe c = importar(u"[autXML01]\r\nCNPJCPF=11111111000191\r\n[autXML002]\r\nCNPJCPF=22222222000191\r\n"_s,
                            nullptr, {ve400, 1, dfe::taProducao, [](TCTe &) { return QString(); }});
    ASSERT_EQ(c.autXML.Count(), 2);
    EXPECT_EQ(c.autXML[0].CNPJCPF, u"11111111000191"_s);
    EXPECT_EQ(c.autXML[1].CNPJCPF, u"22222222000191"_s);
}

TEST_F(CTeIni, TwoICMSGroups_TheLastDecides)
{
    const TCTe c = importar(u"[ICMS00]\r\nCST=00\r\nvBC=10\r\n[ICMS90]\r\nCST=90\r\nvBC=20\r\n"
                            u"[ICMS]\r\nvTotTrib=3,5\r\ninfAdFisco=ANTIGO\r\n"_s,
                            nullptr, {ve400, 1, dfe::taProducao, [](TCTe &) { return QString(); }});
    EXPECT_EQ(c.imp.ICMS.SituTrib, dfe::cst90);
    // The group that does not decide the situation is still read and keeps its values; only
    // `SituTrib` is settled by the last one.
    EXPECT_EQ(c.imp.ICMS.ICMS00.vBC, moeda("10"));
    EXPECT_EQ(c.imp.ICMS.ICMS90.vBC, moeda("20"));
    // The total of taxes and the additional text are also accepted from a section named `ICMS`,
    // although they belong to the tax group as a whole.
    EXPECT_EQ(c.imp.vTotTrib, moeda("3.5"));
    EXPECT_EQ(c.imp.infAdFisco, u"ANTIGO"_s);
}

// Texts written before: units numbered after the document alone, papers after the emitter alone,
// the emitter as "DocAnt", the insurance as "Seg"; a referenced document with only a BP-e key.
TEST_F(CTeIni, OlderNames_ReadWhereTheTextHasNoNewOnes)
{
    const TLeituraCTeIni leitura{ve400, 1, dfe::taProducao, [](TCTe &) { return QString(); }};
    const TCTe c = importar(
        u"[infNFe001]\r\nchave=1\r\n[infUnidCarga001001]\r\nidUnidCarga=C1\r\n[lacUnidCarga001001001]\r\nnLacre=L1\r\n"
        u"[infUnidTransp001001]\r\nidUnidTransp=T1\r\n[infUnidCarga001001001]\r\nidUnidCarga=TC1\r\n"
        u"[DocAnt001]\r\nxNome=ANTERIOR\r\n[idDocAntPap001001]\r\nnDoc=P1\r\n[idDocAnt001002]\r\nnDoc=P2\r\n"
        u"[idDocAntEle001001]\r\nchCTe=E1\r\n"
        u"[Seg001]\r\nrespSeg=4\r\nxSeg=SEGURADORA\r\n"
        u"[infDocRef001]\r\nchBPe=BPE1\r\nnDoc=\r\n[infDocRef002]\r\nnDoc=D2\r\nvDoc=5\r\n"_s,
        nullptr, leitura);
    const TInfNFeCollectionItem &nfe = c.infCTeNorm.infDoc.infNFe[0];
    // In the older names the count of numbers tells the levels apart: `infUnidCarga001001` is
    // cargo directly under document 1, and `infUnidCarga001001001` is cargo inside its transport
    // unit 1. The two must not end up in the same list.
    ASSERT_EQ(nfe.infUnidCarga.Count(), 1);
    EXPECT_EQ(nfe.infUnidCarga[0].lacUnidCarga[0].nLacre, u"L1"_s);
    ASSERT_EQ(nfe.infUnidTransp.Count(), 1);
    EXPECT_EQ(nfe.infUnidTransp[0].infUnidCarga[0].idUnidCarga, u"TC1"_s);
    ASSERT_EQ(c.infCTeNorm.docAnt.emiDocAnt.Count(), 1);
    const TEmiDocAntCollectionItem &emi = c.infCTeNorm.docAnt.emiDocAnt[0];
    // The older names do not say which prior document a paper belongs to. All the papers of an
    // emitter are gathered in a first prior document, including the one named `idDocAnt001002`,
    // and the electronic keys go into a second.
    ASSERT_EQ(emi.idDocAnt.Count(), 2);
    ASSERT_EQ(emi.idDocAnt[0].idDocAntPap.Count(), 2);
    EXPECT_EQ(emi.idDocAnt[0].idDocAntPap[1].nDoc, u"P2"_s);
    EXPECT_EQ(emi.idDocAnt[1].idDocAntEle[0].chCTe, u"E1"_s);
    ASSERT_EQ(c.infCTeNorm.seg.Count(), 1);
    EXPECT_EQ(c.infCTeNorm.seg[0].xSeg, u"SEGURADORA"_s);
    // The empty `nDoc` of the first item does not end the list, because its BP-e key is enough to
    // keep it; the second item is therefore still reached.
    ASSERT_EQ(c.infCTeNorm.infDocRef.Count(), 2);
    EXPECT_EQ(c.infCTeNorm.infDocRef[0].chBPe, u"BPE1"_s);
    EXPECT_EQ(c.infCTeNorm.infDocRef[1].nDoc, u"D2"_s);

    // Both insurance families: only "infSeg", never the same item twice.
    const TCTe os = importar(u"[Seg001]\r\nrespSeg=4\r\n[infSeg001]\r\nrespSeg=4\r\nnAver=A1\r\n"_s, nullptr, leitura);
    // With both names in the text `Seg001` is passed over, and the endorsement number proves that
    // the item kept is the one from `infSeg001`.
    ASSERT_EQ(os.infCTeNorm.seg.Count(), 1);
    EXPECT_EQ(os.infCTeNorm.seg[0].nAver, u"A1"_s);
}

// The groups only the import knows: read where their presence key holds a value, into the
// normal content or, for a simplified CT-e, into its own groups.
TEST_F(CTeIni, ImportOnlyGroups_ReadByTheirPresenceKeys)
{
    const TLeituraCTeIni leitura{ve400, 1, dfe::taProducao, [](TCTe &) { return QString(); }};
    const TCTe c = importar(
        u"[aereo]\r\nnMinu=12\r\nCL=G\r\nvTar=85,5\r\ncInfManu001=02\r\ncInfManu002=99\r\ncInfManu003=FIM\r\n"
        u"[peri001]\r\nnONU=1203\r\nxNomeAE=GASOLINA\r\n"
        u"[aquav]\r\nxNavio=NAVIO\r\ndirec=S\r\n[balsa001]\r\nxBalsa=B1\r\n"
        u"[ferrov]\r\ntpTraf=1\r\nrespFat=2\r\nchCTeFerroOrigem=CH1\r\n[ferroEnv001]\r\nCNPJ=1\r\nxNome=FERROVIA\r\n"
        u"[detVag001]\r\nnVag=A1\r\n"
        u"[duto]\r\ndIni=01/12/2026\r\npesoRat=1,25\r\n"
        u"[Rodo]\r\nRNTRC=123\r\nCIOT=99\r\n[Occ001]\r\nnOcc=5\r\n[valePed001]\r\nCNPJForn=2\r\n"
        u"[veic001]\r\nRENAVAM=R1\r\nplaca=ABC1D23\r\nUF=SP\r\ntpProp=T\r\nCNPJ=3\r\nProptpProp=1\r\n"
        u"[moto001]\r\nxNome=MOTORISTA\r\nCPF=4\r\n[lacre001]\r\nnLacre=L1\r\n"
        u"[toma4]\r\nxNome=\r\nCNPJCPF=5\r\n[infCteAnu]\r\nchCte=K1\r\ndEmi=02/12/2026\r\n"_s,
        nullptr, leitura);
    const TInfCTeNorm &n = c.infCTeNorm;
    EXPECT_EQ(n.aereo.nMinu, 12);
    EXPECT_EQ(n.aereo.tarifa.vTar, moeda("85.5"));
    // These are numbered keys inside one section, not numbered sections, but FIM ends them in the
    // same way: three are written and two are read.
    ASSERT_EQ(n.aereo.natCarga.cinfManu.Count(), 2);
    EXPECT_EQ(n.aereo.natCarga.cinfManu[0].nInfManu, imAPCDEA);
    EXPECT_EQ(n.aereo.natCarga.cinfManu[1].nInfManu, imOUTRO);
    // The one `peri001` section fills two lists, that of the air group and that of the normal
    // content.
    EXPECT_EQ(n.aereo.peri.Count(), 1);
    EXPECT_EQ(n.peri.Count(), 1);
    EXPECT_EQ(n.aquav.direc, drSul);
    EXPECT_EQ(n.aquav.nBooking, u"0"_s);
    EXPECT_EQ(n.aquav.balsa.Count(), 1);
    EXPECT_EQ(n.ferrov.tpTraf, ttMutuo);
    EXPECT_EQ(n.ferrov.trafMut.respFat, tmDestino);
    EXPECT_EQ(n.ferrov.trafMut.chCTeFerroOrigem, u"CH1"_s);
    EXPECT_EQ(n.ferrov.ferroEnv.Count(), 1);
    EXPECT_EQ(n.ferrov.detVag.Count(), 0); // a 2.00 key only
    EXPECT_EQ(n.duto.vTar, moeda("1.25"));
    EXPECT_EQ(n.rodo.CIOT, u"99"_s);
    EXPECT_EQ(n.rodo.occ[0].nOcc, 5);
    EXPECT_EQ(n.rodo.valePed.Count(), 1);
    ASSERT_EQ(n.rodo.veic.Count(), 1);
    EXPECT_EQ(n.rodo.veic[0].tpProp, tpTerceiro);
    EXPECT_EQ(n.rodo.veic[0].Prop.CNPJCPF, u"3"_s);
    // The vehicle section has a single `UF`, and the owner ends up with it as well.
    EXPECT_EQ(n.rodo.veic[0].Prop.UF, u"SP"_s);
    EXPECT_EQ(n.rodo.moto[0].CPF, u"4"_s);
    EXPECT_EQ(n.rodo.lacRodo.Count(), 1);
    // The taker's name is present but empty, so the whole group is skipped and the tax number
    // beside it is not taken.
    EXPECT_TRUE(c.ide.toma4.CNPJCPF.isEmpty());
    EXPECT_EQ(c.infCteAnu.chCTe, u"K1"_s);

    // Without their presence keys nothing of them is read, whatever else they hold.
    const TCTe vazio = importar(u"[aereo]\r\nCL=\r\nnMinu=12\r\n[Rodo]\r\nRNTRC=\r\n[Occ001]\r\nnOcc=5\r\n"
                                u"[aquav]\r\nvPrest=3\r\n[duto]\r\npesoRat=2\r\n"_s,
                                nullptr, leitura);
    // `CL` and `RNTRC` are written but empty, while the water and duct sections hold only values.
    // In all four cases the number beside them is ignored, and without an RNTRC the occurrences,
    // which have a section of their own, are lost too.
    EXPECT_EQ(vazio.infCTeNorm.aereo.nMinu, 0);
    EXPECT_EQ(vazio.infCTeNorm.rodo.occ.Count(), 0);
    EXPECT_TRUE(vazio.infCTeNorm.aquav.vPrest.isZero());
    EXPECT_TRUE(vazio.infCTeNorm.duto.vTar.isZero());

    // Layout 2.00 reads the wagons, whose number must be an integer.
    TCTe vagoes;
    // The same wagon `A1` was passed over under layout 4.00 above; here it is read and refused, so
    // the version given by the caller decides whether the section counts.
    EXPECT_THROW(LerArqIni(u"[ferrov]\r\ntpTraf=1\r\n[detVag001]\r\nnVag=A1\r\n"_s, vagoes,
                           {ve200, 1, dfe::taProducao, [](TCTe &) { return QString(); }}),
                 base::Error);

    // A simplified CT-e: its legs, its own cargo and modes.
    const TCTe simp = importar(
        u"[ide]\r\ntpCTe=5\r\n[infCarga]\r\nvCarga=10\r\n[det001]\r\ncMunIni=3550308\r\nvPrest=75\r\n"
        u"[Comp001001]\r\nxNome=FRETE\r\nvComp=75\r\n[infNFe001001]\r\nchave=N1\r\n[infUnidCargaNFe001001001]\r\nidUnidCarga=U1\r\n"
        u"[infDocAnt001001]\r\nchCTe=A1\r\ntpPrest=2\r\n[infNFeTranspParcial001001001]\r\nchNFe=P1\r\n"
        u"[total]\r\nvTPrest=75\r\n[Rodo]\r\nRNTRC=9\r\n[Comp001]\r\nxNome=NAO\r\n"_s,
        nullptr, leitura);
    // `tpCTe=5` redirects the sections: the same `infCarga` and `Rodo` names now fill the groups
    // of the simplified document, and the normal content must stay empty.
    EXPECT_EQ(simp.infCarga.vCarga, moeda("10"));
    EXPECT_TRUE(simp.infCTeNorm.infCarga.vCarga.isZero());
    ASSERT_EQ(simp.det.Count(), 1);
    EXPECT_EQ(simp.det[0].Comp[0].xNome, u"FRETE"_s);
    // Inside a leg every name starts with the leg's number, so `infUnidCargaNFe001001001` is leg
    // 1, NF-e 1, cargo unit 1. In a normal CT-e the cargo directly under an NF-e has only two
    // numbers.
    EXPECT_EQ(simp.det[0].infNFe[0].infUnidCarga[0].idUnidCarga, u"U1"_s);
    EXPECT_EQ(simp.det[0].infdocAnt[0].tpPrest, tpParcial);
    EXPECT_EQ(simp.det[0].infdocAnt[0].infNFeTranspParcial[0].chNFe, u"P1"_s);
    EXPECT_EQ(simp.total.vTPrest, moeda("75"));
    EXPECT_EQ(simp.infModal.rodo.RNTRC, u"9"_s);
    EXPECT_TRUE(simp.infCTeNorm.rodo.RNTRC.isEmpty());
    // `Comp001`, the component of a normal document's total, is not read here; the components of a
    // simplified one come from its legs, as `Comp001001`.
    EXPECT_EQ(simp.vPrest.Comp.Count(), 0);
}

// The model a text names is handed back, never put into the component's settings.
TEST_F(CTeIni, TheTextsModel_ReturnedToTheCaller)
{
    // Model 57 alone is a normal CT-e, and with `tpCTe=5` it is a simplified one, so the model
    // number does not decide by itself. A number that is no known model, such as 58, gives no
    // model at all, and the import still succeeds.
    const struct {
        const char16_t *ide;
        std::optional<TModeloCTe> modelo;
    } casos[] = {{u"mod=67", moCTeOS}, {u"mod=64", moGTVe}, {u"mod=57\r\ntpCTe=5", moCTeSimp},
                 {u"mod=57", moCTe},   {u"mod=58", std::nullopt}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(QString::fromUtf16(caso.ide).toStdString());
        TResultadoCTeIni r;
        importar(u"[ide]\r\n"_s + QString::fromUtf16(caso.ide) + u"\r\n"_s, &r,
                 {ve400, 1, dfe::taProducao, [](TCTe &) { return u"<CTe/>"_s; }});
        EXPECT_EQ(r.ModeloDF, caso.modelo);
        EXPECT_EQ(r.XML, u"<CTe/>"_s);
    }
}

// Outside text is only ever ini text; a file is read only through the call that names one.
TEST_F(CTeIni, TextIsNeverAFileName_FilesThroughTheirOwnCall)
{
    const testsupport::TempDir pasta;
    const QString arquivo = pasta.file(u"cte.ini"_s);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // As UTF-8 these two bytes would be broken, since C7 must be followed by a continuation byte
    // and C3 is not one. The file can therefore only come out right when read as Windows-1252.
    f.write(QByteArray("[ide]\r\nnatOp=PRESTA\xC7\xC3O\r\n")); // Windows-1252
    f.close();
    TCTe c;
    try {
        // The file exists and holds a readable text, so the error can only mean that the path
        // itself was taken as the ini text.
        LerArqIni(arquivo, c, {});
        ADD_FAILURE() << "a file name was read";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"String INI informada não é válida."_s);
    }
    const TLeituraCTeIni leitura{ve400, 1, dfe::taProducao, [](TCTe &) { return QString(); }};
    LerArquivoIni(arquivo, c, leitura);
    EXPECT_EQ(c.ide.natOp, u"PRESTAÇÃO"_s);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The check mark does not exist in Windows-1252, so getting it back shows that the file was
    // recognised as UTF-8 without being told.
    f.write(u"[ide]\r\nnatOp=PRESTAÇÃO ✓\r\n"_s.toUtf8());
    f.close();
    TCTe utf8;
    LerArquivoIni(arquivo, utf8, leitura);
    EXPECT_EQ(utf8.ide.natOp, u"PRESTAÇÃO ✓"_s);
    try {
        LerArquivoIni(pasta.file(u"nao-existe.ini"_s), c, leitura);
        ADD_FAILURE() << "no error";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"Arquivo: %1 não encontrado."_s.arg(pasta.file(u"nao-existe.ini"_s)));
    }
}

// --- the document list ---

TEST_F(CTeIni, DocumentList_AddsOneDocumentOrNothingAndLeavesTheSettings)
{
    TDAZuCTe componente;
    // Set to a model other than that of the text loaded next, so that a change made by the import
    // would show.
    componente.Configuracoes().Geral().SetModeloDF(moCTe);
    TConhecimentos &lista = componente.Conhecimentos();
    EXPECT_TRUE(lista.GerarIni().isEmpty());

    TCTe os;
    cteOS(os, false);
    const QString texto = exportar(os, u"lista-cteos"_s);
    ASSERT_TRUE(lista.LoadFromIni(texto));
    ASSERT_EQ(lista.Count(), 1);
    EXPECT_EQ(componente.Configuracoes().Geral().ModeloDF(), moCTe);
    EXPECT_EQ(lista[0].CTe().ide.modelo, 67);
    // The key is rebuilt from the fields that were read, so its equality with the source's key
    // also checks the fields that make it up.
    EXPECT_EQ(lista[0].NumID(), dfe::ChaveAcessoSemFormatacao(os.infCTe.Id));
    EXPECT_TRUE(lista[0].XMLOriginal().contains(u"<CTeOS "_s));
    EXPECT_EQ(lista.GerarIni(), texto);

    // A text that fails, an infNF of model 55, leaves no half-filled document to be sent.
    TCTe normalComNF;
    substitutoCompleto(normalComNF);
    QString ruim = exportar(normalComNF, u"lista-nf-55"_s);
    // The replacement works only while the export writes exactly these lines in this order. If the
    // format changes, nothing is replaced, the text loads and the next check fails; then this
    // string is the first place to look.
    ruim.replace(u"[infNF001]\r\nnRoma=R1\r\nnPed=\r\nmod=01\r\n"_s, u"[infNF001]\r\nnRoma=R1\r\nnPed=\r\nmod=55\r\n"_s);
    EXPECT_THROW(lista.LoadFromIni(ruim), base::Error);
    EXPECT_EQ(lista.Count(), 1);
    // A path is refused here as in the free function: the list takes only ini text through this
    // call.
    EXPECT_THROW(lista.LoadFromIni(u"/etc/passwd"_s), base::Error);
    EXPECT_EQ(lista.Count(), 1);
    EXPECT_EQ(componente.Configuracoes().Geral().ModeloDF(), moCTe);

    // With several documents the list's text is the first one's.
    TCTe rodo;
    normal(rodo);
    ASSERT_TRUE(lista.LoadFromIni(exportar(rodo, u"lista-rodo"_s)));
    ASSERT_EQ(lista.Count(), 2);
    // Loading appends, so the CT-e OS is still first and the list still gives its text. The second
    // document is reached through its own item, on the next line.
    EXPECT_EQ(lista.GerarIni(), texto);
    EXPECT_EQ(lista[1].GerarCTeIni(), GerarCTeIni(rodo));
}

} // namespace
