// The CT-e code tables: every converter walked both ways against the codes of its table, the
// special converters, and the tables against the CT-e schemas (read from the XSD files here).
#include "documents/cte/model/ConversaoCTe.h"
#include "documents/model/RegistroEventos.h"
#include "platform/base/Error.h"
#include "support/esquemas/EsquemasFiscais.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

#include <functional>

using namespace cte;
using namespace Qt::StringLiterals;

namespace {

// One pair: the code of each member in member order ("" where the member has none, or where its
// code is the empty text when `vazioLido`), and the members whose code reads back as another one.
struct Conversor {
    // Also the key by which a Restricao further down finds its converter, so the two spellings
    // must agree.
    const char *nome;
    // The index is the member's number in its enumeration, so a row left out would shift all those
    // after it.
    QStringList codigos;
    // Works on int so that converters of different enumerations fit into one list.
    std::function<QString(int)> paraTexto;
    std::function<int(bool &, const QString &)> deTexto;
    // True where the empty text is the code of member 0 and reads back as valid, as in CRTCTe.
    bool vazioLido = false;
    // Needed where two members write the same code: moCTeSimp and moCTe both write 57, and 57
    // reads back as moCTe.
    QHash<int, int> lidoComo;
};

// E is deduced from the two converters, so a pair that does not belong to the same enumeration
// fails to compile. The casts let the tests pass numbers outside the enumeration.
template <typename E>
Conversor conv(const char *nome, QString (*to)(E), E (*from)(bool &, const QString &), QStringList codigos,
               bool vazioLido = false, QHash<int, int> lidoComo = {})
{
    return {nome, std::move(codigos), [to](int v) { return to(E(v)); },
            [from](bool &ok, const QString &s) { return int(from(ok, s)); }, vazioLido, std::move(lidoComo)};
}

// The tables as the layout gives them, one row per member.
QList<Conversor> conversores()
{
    // A {} entry keeps the place of a member without a code. InfManuV2 has codes 1 to 9, six such
    // places and then 99, which makes 16 entries, as many as InfManu. TipoServico has no 5: the
    // sixth member writes 6.
    return {
        conv("TipoCTe", TipoCTeToStr, StrToTipoCTe, {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}),
        conv("TipoServico", TipoServicoToStr, StrToTipoServico,
             {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s}),
        conv("FormaPagamentoCTe", FormaPagamentoCTeToStr, StrToFormaPagamentoCTe, {u"0"_s, u"1"_s, u"2"_s}),
        conv("Tomador", TomadorToStr, StrToTomador, {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s}),
        conv("Retira", RetiraToStr, StrToRetira, {u"0"_s, u"1"_s}),
        conv("ModeloCTe", ModeloCTeToStr, StrToModeloCTe, {u"57"_s, u"64"_s, u"67"_s, u"57"_s}, false,
             {{moCTeSimp, moCTe}}),
        conv("VersaoCTe", VersaoCTeToStr, StrToVersaoCTe, {u"2.00"_s, u"3.00"_s, u"4.00"_s}),
        conv("CRTCTe", CRTCTeToStr, StrToCRTCTe, {u""_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s}, true),
        conv("ModeloNF", ModeloNFToStr, StrToModeloNF, {u"01"_s, u"04"_s}),
        conv("TipoDocumento", TipoDocumentoToStr, StrToTipoDocumento, {u"00"_s, u"10"_s, u"59"_s, u"65"_s, u"99"_s}),
        conv("TipoDocumentoAnterior", TipoDocumentoAnteriorToStr, StrToTipoDocumentoAnterior,
             {u"00"_s, u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"05"_s, u"06"_s, u"07"_s, u"08"_s, u"09"_s, u"10"_s,
              u"11"_s, u"12"_s, u"13"_s, u"99"_s}),
        conv("ResponsavelSeguro", ResponsavelSeguroToStr, StrToResponsavelSeguro,
             {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}),
        conv("Lotacao", LotacaoToStr, StrToLotacao, {u"0"_s, u"1"_s}),
        conv("TipoPropriedade", TipoPropriedadeToStr, StrToTipoPropriedade, {u"P"_s, u"T"_s}),
        conv("TipoVeiculo", TipoVeiculoToStr, StrToTipoVeiculo, {u"0"_s, u"1"_s}),
        conv("Direcao", DirecaoToStr, StrToDirecao, {u"N"_s, u"L"_s, u"S"_s, u"O"_s}),
        conv("TipoTrafego", TipoTrafegoToStr, StrToTipoTrafego, {u"0"_s, u"1"_s, u"2"_s, u"3"_s}),
        conv("TrafegoMutuo", TrafegoMutuoToStr, StrToTrafegoMutuo, {u"1"_s, u"2"_s}),
        conv("IndNegociavel", IndNegociavelToStr, StrToIndNegociavel, {u"0"_s, u"1"_s}),
        conv("TipoDataPeriodo", TipoDataPeriodoToStr, StrToTipoDataPeriodo,
             {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"N"_s}),
        conv("TipoHorarioIntervalo", TipoHorarioIntervaloToStr, StrToTipoHorarioIntervalo,
             {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"N"_s}),
        conv("InfManu", InfManuToStr, StrToInfManu,
             {u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"05"_s, u"06"_s, u"07"_s, u"08"_s, u"09"_s, u"10"_s, u"11"_s,
              u"12"_s, u"13"_s, u"14"_s, u"15"_s, u"99"_s}),
        conv("InfManuV2", InfManuV2ToStr, StrToInfManuV2,
             {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, {}, {}, {}, {}, {}, {}, u"99"_s}),
        conv("UniMed", UniMedToStr, StrToUniMed, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}),
        conv("TpFretamento", TpFretamentoToStr, StrToTpFretamento, {u""_s, u"1"_s, u"2"_s}, true),
        conv("TpComp", TpCompToStr, StrToTpComp, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}),
        conv("Especie", EspecieToStr, StrToEspecie, {u"1"_s, u"2"_s, u"3"_s, u"4"_s}),
        conv("TpNumerario", TpNumerarioToStr, StrToTpNumerario, {u"1"_s, u"2"_s}),
        conv("TpMotivoCTe", TpMotivoCTeToStr, StrToTpMotivoCTe, {u"1"_s, u"2"_s, u"3"_s, u"4"_s}),
        conv("TpPrest", TpPrestToStr, StrToTpPrest, {u"1"_s, u"2"_s}),
        conv("LayOutCTe", LayOutCTeToServico, ServicoToLayOutCTe,
             {u"CTeRecepcao"_s, u"CTeRetRecepcao"_s, u"CTeCancelamento"_s, u"CTeInutilizacao"_s,
              u"CTeConsultaProtocolo"_s, u"CTeStatusServico"_s, u"CTeConsultaCadastro"_s, u"RecepcaoEvento"_s,
              u"RecepcaoEventoAN"_s, u"CTeDistribuicaoDFe"_s, u"CTeRecepcaoOS"_s, u"CTeRecepcaoSinc"_s,
              u"CTeRecepcaoGTVe"_s, {}, {}, u"CTeRecepcaoSimp"_s}),
    };
}

// ok starts out as the opposite of what is expected, so a converter that forgets to set it fails
// the check. A refused text is expected to give 0, the first member.
void expectLeitura(const Conversor &c, const QString &texto, bool okEsperado, int valorEsperado)
{
    bool ok = !okEsperado;
    EXPECT_EQ(c.deTexto(ok, texto), valorEsperado) << "\"" << texto.toStdString() << "\"";
    EXPECT_EQ(ok, okEsperado) << "\"" << texto.toStdString() << "\"";
}

// Runs the same checks on each row of conversores(), so a new converter is covered by adding its
// row.
TEST(CTeConversao, EveryConverter_BothWaysIgnoringCaseWithoutTrimming)
{
    for (const Conversor &c : conversores()) {
        SCOPED_TRACE(c.nome);
        for (int v = 0; v < c.codigos.size(); ++v) {
            SCOPED_TRACE(v);
            const QString &codigo = c.codigos[v];
            EXPECT_EQ(c.paraTexto(v), codigo);
            // A member without a code can be written, as empty text, but there is nothing to read
            // back.
            if (codigo.isEmpty())
                continue;
            // The member itself unless the table lists another one: number 3 of ModeloCTe writes
            // 57 and is read as 0.
            const int lido = c.lidoComo.value(v, v);
            expectLeitura(c, codigo, true, lido);
            // Changes the text only where a code has letters, such as N, P or the service names.
            expectLeitura(c, codigo.toLower(), true, lido);
            expectLeitura(c, codigo.toUpper(), true, lido);
            // Blanks are part of the text: a padded code is no code.
            expectLeitura(c, u' ' + codigo, false, 0);
            expectLeitura(c, codigo + u' ', false, 0);
        }
        // A value past the end of the enumeration has no code.
        EXPECT_EQ(c.paraTexto(int(c.codigos.size())), QString());
        expectLeitura(c, u"#?"_s, false, 0);
        // The empty text gives 0 either way; only ok tells a valid empty code from a refused one.
        expectLeitura(c, QString(), c.vazioLido, 0);
    }
}

// Values worth stating by name, where the walk over the tables compares bare numbers.
TEST(CTeConversao, EdgeCasesOfTheTables)
{
    bool ok = true;
    // 5 is the gap in the service codes: refused, with the first member as the answer. The code is
    // thus not the member's number; tsTranspPessoas writes 6 and tsGTV writes 9.
    EXPECT_EQ(StrToTipoServico(ok, u"5"_s), tsNormal);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TipoServicoToStr(tsTranspPessoas), u"6"_s);
    EXPECT_EQ(TipoServicoToStr(tsGTV), u"9"_s);
    EXPECT_EQ(StrToDirecao(ok, u"n"_s), drNorte);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToTipoDataPeriodo(ok, u"n"_s), tdNaoInformado);
    EXPECT_TRUE(ok);
    // Codes are compared as text and not as numbers, so 1 is not 01.
    EXPECT_EQ(StrToModeloNF(ok, u"1"_s), moNF011AAvulsa);
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToModeloCTe(ok, u"58"_s), moCTe);
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToTpFretamento(ok, QString()), tfNenhum);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CRTCTeToStr(crtNenhum), QString());
    // A text that names no service in the table falls back to the first layout, so a caller that
    // ignores ok would go on with LayCTeRecepcao.
    EXPECT_EQ(ServicoToLayOutCTe(ok, u"CTeQRCode"_s), LayCTeRecepcao);
    EXPECT_FALSE(ok);
}

// This pair has no ok flag: a text that is not a code raises base::Error with the text, blanks
// included, at the end of the message.
TEST(CTeConversao, PaperNoteModelTable_ExactOrTheFormattedMessage)
{
    EXPECT_EQ(TpcteModeloNFToStr(moNF011AAvulsa), u"01"_s);
    EXPECT_EQ(TpcteModeloNFToStr(moNFProdutor), u"04"_s);
    EXPECT_EQ(StrToTpcteModeloNF(u"01"_s), moNF011AAvulsa);
    EXPECT_EQ(StrToTpcteModeloNF(u"04"_s), moNFProdutor);
    for (const QString &texto : {u"1"_s, u" 04"_s, QString()}) {
        try {
            StrToTpcteModeloNF(texto);
            // Records the failure without leaving the test, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "no exception for \"" << texto.toStdString() << "\"";
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), u"Valor string inválido para TpcteModeloNF: "_s + texto);
        }
    }
}

// Each list is in member order and is compared exactly, accents and capitals included. The loops
// run over the lists, so a member added to an enumeration is checked only once its text is added
// here.
TEST(CTeConversao, PrintedDescriptions_ExactTexts)
{
    const QStringList tipos = {u"NORMAL"_s,     u"COMPLEMENTO"_s,      u"ANULAÇÃO"_s, u"SUBSTITUTO"_s,
                               u"GTVe"_s,       u"CTe Simplificado"_s, u"CTe Simplificado Substituto"_s};
    for (int v = 0; v < tipos.size(); ++v)
        EXPECT_EQ(TipoCTeToDescricao(TpcteTipoCTe(v)), tipos[v]);
    const QStringList servicos = {u"NORMAL"_s,          u"SUBCONTRATAÇÃO"_s,  u"REDESPACHO"_s,
                                  u"REDESP. INTERMEDIÁRIO"_s, u"VINC. A MULTIMODAL"_s, u"TRANSP. PESSOAS"_s,
                                  u"TRANSP. VALORES"_s, u"EXCESSO BAGAGEM"_s, u"GTV"_s};
    for (int v = 0; v < servicos.size(); ++v)
        EXPECT_EQ(TipoServicoToDescricao(TpcteTipoServico(v)), servicos[v]);
    const QStringList formas = {u"PAGO"_s, u"A PAGAR"_s, u"OUTROS"_s};
    for (int v = 0; v < formas.size(); ++v)
        EXPECT_EQ(FormaPagamentoCTeToDescricao(TpcteFormaPagamento(v)), formas[v]);
    const QStringList tomadores = {u"REMETENTE"_s, u"EXPEDIDOR"_s, u"RECEBEDOR"_s, u"DESTINATARIO"_s, u"OUTROS"_s};
    for (int v = 0; v < tomadores.size(); ++v)
        EXPECT_EQ(TomadorToDescricao(TpcteTomador(v)), tomadores[v]);
    const QStringList seguros = {u"REMETENTE"_s,    u"EXPEDIDOR"_s, u"RECEBEDOR"_s,
                                 u"DESTINATARIO"_s, u"EMITENTE"_s,  u"TOMADOR SERVICO"_s};
    for (int v = 0; v < seguros.size(); ++v)
        EXPECT_EQ(ResponsavelSeguroToDescricao(TpcteRspSeg(v)), seguros[v]);
    const QStringList motivos = {u"Não Encontrado"_s, u"Recusa"_s, u"Inexistente"_s, u"Outro"_s};
    for (int v = 0; v < motivos.size(); ++v)
        EXPECT_EQ(TpMotivoCTeToDescricao(TtpMotivo(v)), motivos[v]);
    // The seven types are numbered 0 to 6, so 7 lies just past the end and gives an empty text.
    EXPECT_EQ(TipoCTeToDescricao(TpcteTipoCTe(7)), QString());
}

// The number must match a version exactly. ve200 is the answer for 2 and also for a refused
// number, so only ok tells them apart.
TEST(CTeConversao, VersionsModelsAndModalVersion)
{
    bool ok = false;
    EXPECT_EQ(DblToVersaoCTe(ok, 3), ve300);
    EXPECT_TRUE(ok);
    EXPECT_EQ(DblToVersaoCTe(ok, 4), ve400);
    EXPECT_EQ(DblToVersaoCTe(ok, 2), ve200);
    EXPECT_TRUE(ok);
    // 3.0000001 is refused as firmly as 3.1: there is no rounding and no tolerance.
    for (double d : {3.1, 3.0000001, 0.0, 5.0, -4.0}) {
        // Set again in each round, because the call before has left it false and would hide a
        // converter that does not touch it.
        ok = true;
        EXPECT_EQ(DblToVersaoCTe(ok, d), ve200) << d;
        EXPECT_FALSE(ok) << d;
    }
    EXPECT_EQ(VersaoCTeToDbl(ve200), 2);
    EXPECT_EQ(VersaoCTeToDbl(ve300), 3);
    EXPECT_EQ(VersaoCTeToDbl(ve400), 4);
    // 3 is past the last version and gives 0, which is no layout.
    EXPECT_EQ(VersaoCTeToDbl(TVersaoCTe(3)), 0);
    // Relies on the modals being numbered without gaps from mdRodoviario to mdMultimodal. The
    // version depends on the layout alone and is the same for each of them.
    for (int modal = dfe::mdRodoviario; modal <= dfe::mdMultimodal; ++modal) {
        EXPECT_EQ(VersaoModalToStr(ve400, dfe::TpcteModal(modal)), u"4.00"_s);
        EXPECT_EQ(VersaoModalToStr(ve300, dfe::TpcteModal(modal)), u"3.00"_s);
        EXPECT_EQ(VersaoModalToStr(ve200, dfe::TpcteModal(modal)), u"2.00"_s);
    }
    EXPECT_EQ(ModeloCTeToPrefixo(moCTe), u"CTe"_s);
    EXPECT_EQ(ModeloCTeToPrefixo(moGTVe), u"GTVe"_s);
    EXPECT_EQ(ModeloCTeToPrefixo(moCTeOS), u"CTeOS"_s);
    EXPECT_EQ(ModeloCTeToPrefixo(moCTeSimp), u"CTeSimp"_s);
}

// Two tables in member order: service to schema kind, and schema kind to the name its file begins
// with.
TEST(CTeConversao, ServiceSchemas)
{
    // Several services can share a kind: entries 0 and 11 are both the CT-e, 7 and 8 both the
    // event. Entries 13 and 14, the members without a service name, have no schema and give
    // schErro.
    const QList<TSchemaCTe> esperados = {
        schCTe,      schconsReciCTe, schcancCTe,  schInutCTe, schconsSitCTe, schconsStatServCTe,
        schconsCad,  schEventoCTe,   schEventoCTe, schdistDFeInt, schCTeOS,  schCTe,
        schGTVe,     schErro,        schErro,      schCTeSimp};
    for (int v = 0; v < esperados.size(); ++v)
        EXPECT_EQ(LayOutCTeToSchema(TLayOutCTe(v)), esperados[v]) << v;
    const QStringList nomes = {
        u"Erro"_s, u"CTe"_s, u"CTeOS"_s, u"GTVe"_s, u"cancCTe"_s, u"InutCTe"_s, u"EventoCTe"_s, u"CTeSimp"_s,
        u"consReciCTe"_s, u"consSitCTe"_s, u"consStatServCTe"_s, u"consCad"_s, u"cteModalAereo"_s,
        u"cteModalAquaviario"_s, u"cteModalDutoviario"_s, u"cteModalFerroviario"_s, u"cteModalRodoviario"_s,
        u"cteMultiModal"_s, u"evEPECCTe"_s, u"evCancCTe"_s, u"evRegMultimodal"_s, u"evCCeCTe"_s, u"distDFeInt"_s,
        u"cteModalRodoviarioOS"_s, u"evPrestDesacordo"_s, u"evGTV"_s, u"evCECTe"_s, u"evCancCECTe"_s,
        u"evCancPrestDesacordo"_s, u"evIECTe"_s, u"evCancIECTe"_s};
    // Ties the list to the last member of the enumeration, so a kind added at the end or a name
    // left out stops the test here before names are compared with the wrong kinds.
    ASSERT_EQ(nomes.size(), schevCancIECTe + 1);
    for (int v = 0; v < nomes.size(); ++v)
        EXPECT_EQ(SchemaCTeToStr(TSchemaCTe(v)), nomes[v]);
    EXPECT_EQ(SchemaCTeToStr(TSchemaCTe(nomes.size())), QString());
}

// The CT-e event codes as the layout gives them.
QList<std::pair<QString, dfe::TpcnTpEvento>> eventosCTe()
{
    // The first row is a real entry: -99999 is read with ok true as teNaoMapeado, the same value
    // an unknown code gives with ok false.
    return {
        {u"-99999"_s, dfe::teNaoMapeado},       {u"110110"_s, dfe::teCCe},
        {u"110111"_s, dfe::teCancelamento},     {u"110113"_s, dfe::teEPEC},
        {u"110160"_s, dfe::teMultiModal},       {u"110170"_s, dfe::teGTV},
        {u"110180"_s, dfe::teComprEntrega},     {u"110181"_s, dfe::teCancComprEntrega},
        {u"610110"_s, dfe::tePrestDesacordo},   {u"310610"_s, dfe::teMDFeAutorizado2},
        {u"310611"_s, dfe::teMDFeCancelado2},   {u"610111"_s, dfe::teCancPrestDesacordo},
        {u"110190"_s, dfe::teInsucessoEntregaCTe}, {u"110191"_s, dfe::teCancInsucessoEntregaCTe}};
}

// Checks the same codes through the CT-e converter and through the registry shared by the
// documents, so the two cannot drift apart unseen.
TEST(CTeConversao, EventCodes_TableAndRegistry)
{
    const auto tabela = eventosCTe();
    for (const auto &[codigo, evento] : tabela) {
        bool ok = false;
        EXPECT_EQ(StrToTpEventoCTe(ok, codigo), evento) << codigo.toStdString();
        EXPECT_TRUE(ok) << codigo.toStdString();
        // The registry has the CT-e codes under the kind's name, whatever its letter case.
        ok = false;
        EXPECT_EQ(docfiscal::StrToTpEventoDFe(ok, codigo, u"cte"_s), evento) << codigo.toStdString();
        EXPECT_TRUE(ok);
    }
    bool ok = true;
    EXPECT_EQ(StrToTpEventoCTe(ok, u"110112"_s), dfe::teNaoMapeado);
    EXPECT_FALSE(ok);
    ok = true;
    // A leading blank is not trimmed here, so text cut out of an XML has to be trimmed before it
    // is converted.
    EXPECT_EQ(StrToTpEventoCTe(ok, u" 110111"_s), dfe::teNaoMapeado);
    EXPECT_FALSE(ok);
}

// --- The tables against the published CT-e 4.00 schemas ---

QString el(const QString &nome)
{
    // Finds the element at any depth, so it suits names that mean the same thing wherever they
    // occur. The name is put between single quotes and must not contain one.
    return u"//xs:element[@name='"_s + nome + u"']"_s;
}

QString dentro(const QString &grupo, const QString &nome)
{
    // For names used in several groups: mod under ide is the CT-e's own model, mod under infNF is
    // that of a paper note, and each has other codes.
    return u"//xs:element[@name='"_s + grupo + u"']//xs:element[@name='"_s + nome + u"']"_s;
}

// Links one converter to the places in the schemas that list its codes. The check goes both ways,
// and the third member excuses codes in one direction only, from table to schema.
struct Restricao {
    const char *conversor; // the name in conversores()
    QStringList xpaths;    // over the cte folder
    QSet<QString> anteriores; // codes the table writes that only earlier layouts accept
};

TEST(CTeConversao, EveryCodeTheSchemasAllow_ReadsAndWritesBack)
{
    // Each row needs a list of codes in the schemas. A code put among the earlier ones is no
    // longer required there, so adding to that set weakens the check for that code.
    const QList<Restricao> restricoes = {
        // Annulment ("2") became an event in layout 4.00.
        {"TipoCTe", {el(u"tpCTe"_s)}, {u"2"_s}},
        {"TipoServico", {el(u"tpServ"_s)}, {}},
        {"Tomador", {dentro(u"toma3"_s, u"toma"_s), dentro(u"toma4"_s, u"toma"_s)}, {}},
        {"Retira", {el(u"retira"_s)}, {}},
        {"ModeloCTe", {dentro(u"ide"_s, u"mod"_s)}, {}},
        {"CRTCTe", {el(u"CRT"_s)}, {}},
        {"ModeloNF", {dentro(u"infNF"_s, u"mod"_s)}, {}},
        {"TipoDocumento", {dentro(u"infOutros"_s, u"tpDoc"_s)}, {}},
        // Layout 4.00 keeps only the paper documents of international and customs transport (07 to 13).
        {"TipoDocumentoAnterior", {dentro(u"idDocAntPap"_s, u"tpDoc"_s)},
         {u"00"_s, u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"05"_s, u"06"_s, u"99"_s}},
        // Layout 4.00 keeps the insurance group only in the CT-e OS, where the issuer or the taker answers.
        {"ResponsavelSeguro", {el(u"respSeg"_s)}, {u"0"_s, u"1"_s, u"2"_s, u"3"_s}},
        {"Direcao", {el(u"direc"_s)}, {}},
        {"TipoTrafego", {el(u"tpTraf"_s)}, {}},
        {"TrafegoMutuo", {el(u"respFat"_s), el(u"ferrEmi"_s)}, {}},
        {"IndNegociavel", {el(u"indNegociavel"_s)}, {}},
        // "N" (none given) is the model's own: the writer leaves the group out for it.
        {"TipoDataPeriodo", {el(u"tpPer"_s)}, {u"N"_s}},
        {"TipoHorarioIntervalo", {el(u"tpHor"_s)}, {u"N"_s}},
        {"InfManu", {el(u"cInfManu"_s)}, {}},
        {"UniMed", {el(u"uniAP"_s)}, {}},
        {"TpFretamento", {el(u"tpFretamento"_s)}, {}},
        {"TpComp", {el(u"tpComp"_s)}, {}},
        {"Especie", {el(u"tpEspecie"_s)}, {}},
        {"TpNumerario", {el(u"tpNumerario"_s)}, {}},
        {"TpMotivoCTe", {el(u"tpMotivo"_s)}, {}},
        {"TpPrest", {el(u"tpPrest"_s)}, {}},
    };
    // Kept in a variable because the iterator found in the loop points into it.
    const QList<Conversor> todos = conversores();
    for (const Restricao &r : restricoes) {
        SCOPED_TRACE(r.conversor);
        const auto c = std::find_if(todos.begin(), todos.end(),
                                    [&](const Conversor &x) { return QLatin1StringView(x.nome) == QLatin1StringView(r.conversor); });
        // Fatal, because the iterator is used below; a misspelt converter name ends the test here.
        ASSERT_NE(c, todos.end());
        // The union over all paths of the row. The taker's codes, for example, are split between
        // toma3 and toma4, and neither group has to list them all.
        QSet<QString> permitidos;
        for (const QString &xpath : r.xpaths) {
            const QSet<QString> codigos = esquemas::enumeracoes(u"cte"_s, xpath);
            // A path that finds nothing would otherwise pass unnoticed on the way in, since there
            // would be no code to read.
            EXPECT_FALSE(codigos.isEmpty()) << xpath.toStdString();
            permitidos += codigos;
        }
        for (const QString &codigo : std::as_const(permitidos)) {
            bool ok = false;
            const int v = c->deTexto(ok, codigo);
            EXPECT_TRUE(ok) << "schema code " << codigo.toStdString();
            // Compares the code and not the member, so 57 passes for the model although two
            // members write it.
            EXPECT_EQ(c->paraTexto(v), codigo);
        }
        // The way back: what the table writes must be allowed by the schema, unless the row lists
        // it as belonging to earlier layouts. Empty entries are members without a code and are
        // passed over.
        for (const QString &codigo : c->codigos)
            if (!codigo.isEmpty() && !r.anteriores.contains(codigo)) {
                EXPECT_TRUE(permitidos.contains(codigo)) << "writes " << codigo.toStdString();
            }
    }
}

// The CT-e schemas constrain the event code by its form only: every code of the table but the
// "not mapped" marker must have it.
TEST(CTeConversao, EveryEventCode_HasTheFormTheSchemaAllows)
{
    const QStringList padroes = esquemas::padroes(u"cte"_s, dentro(u"infEvento"_s, u"tpEvento"_s));
    // Without a pattern each code below would fail for a reason that has nothing to do with the
    // code.
    ASSERT_FALSE(padroes.isEmpty());
    for (const auto &[codigo, evento] : eventosCTe()) {
        if (evento == dfe::teNaoMapeado)
            continue;
        bool casa = false;
        // A schema pattern covers the whole value, while QRegularExpression is content with a part
        // of it; anchoredPattern makes the two agree. Of several patterns, one that matches is
        // enough.
        for (const QString &p : padroes)
            casa = casa || QRegularExpression(QRegularExpression::anchoredPattern(p)).match(codigo).hasMatch();
        EXPECT_TRUE(casa) << codigo.toStdString();
    }
}

// The .xsd files of a folder of the schemas and its sub-folders, by name in lower case.
QHash<QString, QString> arquivosXsd(const QString &subpasta)
{
    // Keyed by the bare file name, without its folder: if two sub-folders hold the same name, the
    // one visited last stays.
    QHash<QString, QString> arquivos;
    // The paths are relative to the schema root shared by the tests; Subdirectories is what makes
    // the search reach the nested folders.
    QDirIterator it(esquemas::pastaEsquemas() + u'/' + subpasta, {u"*.xsd"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        arquivos.insert(it.fileName().toLower(), it.filePath());
    }
    return arquivos;
}

// The component finds a schema as name + "_v" + version + ".xsd" ignoring letter case (the schema
// "CTe" is the file cte_v4.00.xsd), so every name the tables give for what layout 4.00 still has
// must name a published file: the documents, modals and event details, the status, query and
// event requests, the answer of each service ("ret" + its request) and the stored wrappers.
TEST(CTeConversao, EverySchemaOfLayout400_NamesAPublishedFile)
{
    const QHash<QString, QString> cte = arquivosXsd(u"cte"_s);
    const QHash<QString, QString> distribuicao = arquivosXsd(u"cte_dist_dfe"_s);
    // Stops at once when the CT-e folder is missing or empty, where every name below would fail.
    ASSERT_FALSE(cte.isEmpty());
    // The name is lowered to match the keys: CTeOS is looked up as cteos_v4.00.xsd, and distDFeInt
    // is found as distdfeint_v1.00.xsd.
    auto existe = [&](const QString &nome) {
        // The distribution service has a folder and a version of its own.
        return cte.contains(nome.toLower() + u"_v4.00.xsd"_s) || distribuicao.contains(nome.toLower() + u"_v1.00.xsd"_s);
    };
    // Gone in 4.00: sending is synchronous (no receipt query), voiding and cancelling are events or
    // gone, and the taxpayer query is the NF-e's consCad 2.00.
    const QSet<TSchemaCTe> fora400 = {schErro, schconsReciCTe, schcancCTe, schInutCTe, schconsCad};
    // Walks the enumeration by number from first to last, so a kind inserted between them is
    // checked without a change here. To be left out, it has to be named in fora400.
    for (int v = schErro; v <= schevCancIECTe; ++v) {
        if (fora400.contains(TSchemaCTe(v)))
            continue;
        const QString nome = SchemaCTeToStr(TSchemaCTe(v));
        EXPECT_TRUE(existe(nome)) << nome.toStdString();
    }
    // The taxpayer query left out above is checked here instead, in the NF-e folder and with its
    // own version.
    EXPECT_TRUE(arquivosXsd(u"nfe-pl009"_s).contains(u"conscad_v2.00.xsd"_s));
    // Chosen by hand: services whose kind is not among those left out, with the two event services
    // leading to the same schema.
    const QList<TLayOutCTe> servicos400 = {LayCTeRecepcaoSinc, LayCTeRecepcaoOS,  LayCTeRecepcaoGTVe,
                                           LayCTeRecepcaoSimp, LayCTeConsulta,    LayCTeStatusServico,
                                           LayCTeEvento,       LayCTeEventoAN,    LayCTeDistDFeInt};
    for (TLayOutCTe servico : servicos400) {
        const QString pedido = SchemaCTeToStr(LayOutCTeToSchema(servico));
        SCOPED_TRACE(pedido.toStdString());
        EXPECT_TRUE(existe(pedido));
        // The answer's name is derived from the request's: consStatServCTe is answered by
        // retconsStatServCTe.
        EXPECT_TRUE(existe(u"ret"_s + pedido));
    }
    // What is stored after authorisation: each document kind and the event in its wrapper.
    for (TSchemaCTe documento : {schCTe, schCTeOS, schGTVe, schCTeSimp, schEventoCTe}) {
        // Only the kinds that are stored with their protocol have such a file; for the CT-e the
        // name is procCTe, looked up as proccte_v4.00.xsd.
        const QString nome = u"proc"_s + SchemaCTeToStr(documento);
        EXPECT_TRUE(existe(nome)) << nome.toStdString();
    }
}

} // namespace
