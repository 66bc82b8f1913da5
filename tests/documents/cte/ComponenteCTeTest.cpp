// The CT-e component's answers: endpoint lookup with the contingency places on a table of the
// tests' own, schema kinds and files, status codes and the status handler, the QR code (its
// contingency signature checked with the openssl tool), the contingency key against a check
// digit computed here, and the printer link kept on both sides.
#include "documents/cte/component/DAZuCTe.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"
#include "support/esquemas/EsquemasFiscais.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace cte;
using namespace Qt::StringLiterals;

namespace {

// Overrides the printing calls with empty bodies, so the link tests exercise only what the base
// class does.
class ImpressoraMuda : public TDAZuCTeDACTEClass {
public:
    void ImprimirDACTE(const TCTe *) override {}
    void ImprimirDACTEPDF(const TCTe *) override {}
    void ImprimirDACTEPDF(QIODevice &, const TCTe *) override {}
};

// Each test gets its own folder and component. The folder is declared first and so is destroyed
// last, after the component whose settings point into it.
class ComponenteCTe : public ::testing::Test {
protected:
    testsupport::TempDir pasta;
    TDAZuCTe c;

    void SetUp() override
    {
        c.Configuracoes().Arquivos().SetPathSalvar(pasta.file(u"salvar"_s));
        // Points at the schema files the tests share, so the checks for existing files further
        // down look at real schemas and not at names alone.
        c.Configuracoes().Arquivos().SetPathSchemas(esquemas::pastaEsquemas() + u"/cte/schemas/v4_0"_s);
        c.Configuracoes().WebServices().Ambiente = dfe::taHomologacao;
        c.Configuracoes().WebServices().SetUF(u"SP"_s);
    }

    // São Paulo and Minas Gerais with their own sections, and the two contingency authorities;
    // no section for the national one.
    void usaTabela(const QByteArray &extra = {})
    {
        // `extra` is appended after the built-in sections, so it has to bring its own section
        // header unless its keys are meant for the last one, SVC-SP.
        const QString arquivo = pasta.file(u"servicos.ini"_s);
        QFile f(arquivo);
        // A failed ASSERT leaves only this helper: the calling test would go on without the table.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Sections are named CTe_, then the state or contingency place, then _H under the
        // homologation setting of SetUp. Only São Paulo has the QR code and consultation
        // addresses, so tests of those must stay with that state.
        f.write("[CTe_SP_H]\nCTeStatusServico_4.00=https://sp.teste/status\n"
                "URL-QRCode=https://sp.teste/qrcode\nURL-ConsultaCTe=https://sp.teste/consulta\n\n"
                "[CTe_MG_H]\nCTeStatusServico_4.00=https://mg.teste/status\n\n"
                "[CTe_SVC-RS_H]\nCTeStatusServico_4.00=https://svcrs.teste/status\n\n"
                "[CTe_SVC-SP_H]\nCTeStatusServico_4.00=https://svcsp.teste/status\n\n" +
                extra);
        // Closed before the settings learn the path, so that the whole text is on disk when the
        // table is read.
        f.close();
        c.Configuracoes().Arquivos().SetIniServicos(arquivo);
    }

    void usaCertificado()
    {
        // The CNPJ is the one inside the access key of the QR code test. The password given at
        // issue and the one set below must be the same, or the PFX could not be opened.
        testsupport::A1Options o;
        o.cnpj = u"11222333000181"_s;
        c.Configuracoes().Certificados().SetDadosPFX(
            testsupport::TestCertificateAuthority::instance().issueA1(o, u"a1-cte"_s));
        c.Configuracoes().Certificados().SetSenha(u"a1-cte"_s);
    }
};

// The name follows the model set in the settings, while the namespace is the same even with the
// last model, GTVe, still set. The three status questions are static and need no component.
TEST_F(ComponenteCTe, NameNamespaceAndStatusCodes)
{
    EXPECT_EQ(c.GetNomeModeloDFe(), u"CTe"_s);
    c.Configuracoes().Geral().SetModeloDF(moCTeOS);
    EXPECT_EQ(c.GetNomeModeloDFe(), u"CTeOS"_s);
    c.Configuracoes().Geral().SetModeloDF(moGTVe);
    EXPECT_EQ(c.GetNomeModeloDFe(), u"GTVe"_s);
    EXPECT_EQ(c.GetNameSpaceURI(), u"http://www.portalfiscal.inf.br/cte"_s);
    struct Caso {
        int cStat;
        bool confirmado, processado, cancelado;
    };
    // In these rows confirmed and processed go together (100 and 150), and cancelled (101, 151,
    // 155) excludes both. 110, 301 and 135 answer no to all three, so a status with a final sound
    // to it is not enough to count as processed.
    const Caso casos[] = {{100, true, true, false},   {150, true, true, false},   {110, false, false, false},
                          {301, false, false, false}, {101, false, false, true},  {151, false, false, true},
                          {155, false, false, true},  {135, false, false, false}};
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.cStat);
        EXPECT_EQ(TDAZuCTe::cStatConfirmado(k.cStat), k.confirmado);
        EXPECT_EQ(TDAZuCTe::cStatProcessado(k.cStat), k.processado);
        EXPECT_EQ(TDAZuCTe::cStatCancelado(k.cStat), k.cancelado);
    }
}

// The lookup combines two settings, the state and the emission type, into a section name. Normal
// emission uses the state's own section, teSVCRS and teSVCSP name their place directly, and teDPEC
// depends on the state code.
TEST_F(ComponenteCTe, EndpointLookupGoesToTheContingencyPlaceOfTheEmissionType)
{
    usaTabela();
    struct Caso {
        dfe::TpcnTipoEmissao forma;
        QString uf;
        QString url;
    };
    // With teDPEC, state 35 is sent to SVC-RS and state 31 to SVC-SP, so the same emission type
    // leads to two different addresses.
    const Caso casos[] = {
        {dfe::teNormal, u"SP"_s, u"https://sp.teste/status"_s},
        {dfe::teNormal, u"MG"_s, u"https://mg.teste/status"_s},
        {dfe::teDPEC, u"SP"_s, u"https://svcrs.teste/status"_s},  // state code 35
        {dfe::teDPEC, u"MG"_s, u"https://svcsp.teste/status"_s},  // state code 31
        {dfe::teSVCRS, u"MG"_s, u"https://svcrs.teste/status"_s},
        {dfe::teSVCSP, u"SP"_s, u"https://svcsp.teste/status"_s},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.uf.toStdString() + " " + std::to_string(k.forma));
        c.Configuracoes().WebServices().SetUF(k.uf);
        c.Configuracoes().Geral().FormaEmissao = k.forma;
        // Declared anew in each round, so an address left over from the previous case cannot
        // satisfy the check.
        double versao = 0;
        QString url;
        c.LerServicoDeParams(LayCTeStatusServico, versao, url);
        EXPECT_EQ(url, k.url);
        EXPECT_EQ(versao, 4.0);
    }
    // The version is read for the state itself, never for the contingency place.
    EXPECT_EQ(c.LerVersaoDeParams(LayCTeStatusServico), u"4.00"_s);

    // The table has no SVC-AN section, so this emission type must end in an exception and not in
    // an empty address or in that of the state.
    c.Configuracoes().Geral().FormaEmissao = dfe::teSVCAN;
    double versao = 0;
    QString url;
    try {
        c.LerServicoDeParams(LayCTeStatusServico, versao, url);
        FAIL() << "a section that the table lacks gave an address";
    } catch (const dfe::EDAZuDFeException &e) {
        // The message gives the section looked for and the resource name DAZuCTeServicos, not the
        // path of the file that was set.
        EXPECT_EQ(e.message(), u"Sessão \"CTe_SVC-AN_H\", não encontrada no arquivo \"DAZuCTeServicos\""_s);
    }
    // The rule on its own, without a table: under teDPEC a state code it does not know gives an
    // empty place, and 26 goes to SVC-RS. An emission type without a contingency place, such as
    // teContingencia, stays with the state given.
    EXPECT_EQ(TDAZuCTe::LocalDoServico(dfe::teDPEC, 99, u"XX"_s), QString());
    EXPECT_EQ(TDAZuCTe::LocalDoServico(dfe::teDPEC, 26, u"PE"_s), u"SVC-RS"_s);
    EXPECT_EQ(TDAZuCTe::LocalDoServico(dfe::teContingencia, 26, u"PE"_s), u"PE"_s);
}

// Goes from text to schema kind and then from kind to file name. Text that is not recognised gives
// schErro, while file names and services that cannot be found give an empty string; neither
// throws.
TEST_F(ComponenteCTe, SchemaKindsFollowTheDocumentsOwnKind)
{
    // Under CT-e settings a CT-e OS is still a CT-e OS.
    EXPECT_EQ(TDAZuCTe::IdentificaSchema(u"<CTe><infCte Id=\"x\"/></CTe>"_s), schCTe);
    EXPECT_EQ(TDAZuCTe::IdentificaSchema(u"<CTeOS><infCte/></CTeOS>"_s), schCTeOS);
    EXPECT_EQ(TDAZuCTe::IdentificaSchema(u"<GTVe><infCte/></GTVe>"_s), schGTVe);
    EXPECT_EQ(TDAZuCTe::IdentificaSchema(u"<CTeSimp><infCte/></CTeSimp>"_s), schCTeSimp);
    EXPECT_EQ(TDAZuCTe::IdentificaSchema(u"<inutCTe><infInut/></inutCTe>"_s), schInutCTe);
    EXPECT_EQ(TDAZuCTe::IdentificaSchema(u"<x/>"_s), schErro);
    // The code has a blank on each side and the eventoCTe element is left open, so identification
    // has to trim the code and cannot depend on well-formed text.
    const auto evento = [](const char *tipo) {
        return u"<eventoCTe><infEvento><tpEvento> "_s + QString::fromLatin1(tipo) + u" </tpEvento></infEvento>"_s;
    };
    struct Caso {
        const char *tipo;
        TSchemaCTe detalhe;
    };
    const Caso eventos[] = {{"110110", schevCCeCTe},        {"110111", schevCancCTe},
                            {"110113", schevEPECCTe},       {"110160", schevRegMultimodal},
                            {"110170", schevGTV},           {"110180", schevCECTe},
                            {"110181", schevCancCECTe},     {"610110", schevPrestDesacordo},
                            {"610111", schevCancPrestDesacordo}, {"110190", schevIECTe},
                            {"110191", schevCancIECTe},     {"999999", schErro}};
    for (const Caso &k : eventos) {
        SCOPED_TRACE(k.tipo);
        EXPECT_EQ(TDAZuCTe::IdentificaSchemaEvento(evento(k.tipo)), k.detalhe);
        // The two calls answer at different levels: a known code gives its own detail kind in one
        // and the general event kind in the other. An unknown code such as 999999 is schErro in
        // both, although the text still has an eventoCTe root.
        EXPECT_EQ(TDAZuCTe::IdentificaSchema(evento(k.tipo)), k.detalhe == schErro ? schErro : schEventoCTe);
    }
    const auto modal = [](const char *grupo) {
        return u"<infModal versaoModal=\"4.00\">"_s + QString::fromLatin1(grupo) + u"</infModal>"_s;
    };
    // The modal is told from the group inside infModal. An empty <rodoOS/> gives schErro while the
    // same group with content is recognised, and rodoOS must not be taken for rodo, whose name it
    // begins with.
    EXPECT_EQ(TDAZuCTe::IdentificaSchemaModal(modal("<rodo><RNTRC>1</RNTRC></rodo>")), schcteModalRodoviario);
    EXPECT_EQ(TDAZuCTe::IdentificaSchemaModal(modal("<rodoOS/>")), schErro);
    EXPECT_EQ(TDAZuCTe::IdentificaSchemaModal(modal("<rodoOS><TAF>1</TAF></rodoOS>")), schcteModalRodoviarioOS);
    EXPECT_EQ(TDAZuCTe::IdentificaSchemaModal(modal("<aquav><x/></aquav>")), schcteModalAquaviario);
    EXPECT_EQ(TDAZuCTe::IdentificaSchemaModal(modal("<multimodal><x/></multimodal>")), schcteMultiModal);
    EXPECT_EQ(TDAZuCTe::IdentificaSchemaModal(u"<CTe/>"_s), schErro);

    const QString pastaSchemas = c.Configuracoes().Arquivos().PathSchemas();
    EXPECT_EQ(c.SchemaDoServico(u"CTeStatusServico"_s), u"consStatServCTe"_s);
    EXPECT_EQ(c.SchemaDoServico(u"NaoExiste"_s), QString());
    EXPECT_TRUE(c.GerarNomeArqSchema(LayCTeStatusServico, 4).endsWith(u"consStatServCTe_v4.00.xsd"_s))
        << c.GerarNomeArqSchema(LayCTeStatusServico, 4).toStdString();
    EXPECT_TRUE(QFile::exists(c.GerarNomeArqSchema(LayCTeStatusServico, 4)));
    // Both sides go through cleanPath, so a doubled or missing separator after the schema folder
    // does not matter.
    EXPECT_EQ(QDir::cleanPath(c.GerarNomeArqSchemaModal(modal("<rodo><x/></rodo>"), 4)),
              QDir::cleanPath(pastaSchemas + u"/cteModalRodoviario_v4.00.xsd"_s));
    EXPECT_TRUE(QFile::exists(c.GerarNomeArqSchemaModal(modal("<rodo><x/></rodo>"), 4)));
    // A version of 0 yields no file name at all, even though the modal itself is recognised.
    EXPECT_EQ(c.GerarNomeArqSchemaModal(modal("<rodo><x/></rodo>"), 0), QString());
    EXPECT_EQ(QDir::cleanPath(c.GerarNomeArqSchemaEvento(schevCancCTe, 4)),
              QDir::cleanPath(pastaSchemas + u"/evCancCTe_v4.00.xsd"_s));
}

// The handler reports changes, not calls: of the four SetStatus calls below, the first repeats the
// idle state and the third repeats stCTeConsulta, so two entries are left.
TEST_F(ComponenteCTe, StatusChangesCallTheHandlerOnce)
{
    QList<TStatusDAZuCTe> vistos;
    // The handler reads Status() itself, so the new status must already be in place when it is
    // called.
    c.OnStatusChange = [&] { vistos << c.Status(); };
    EXPECT_EQ(c.Status(), stCTeIdle);
    c.SetStatus(stCTeIdle);
    c.SetStatus(stCTeConsulta);
    c.SetStatus(stCTeConsulta);
    c.SetStatus(stCTeIdle);
    EXPECT_EQ(vistos, (QList<TStatusDAZuCTe>{stCTeConsulta, stCTeIdle}));
    // Mailing without a mail link fails and still leaves the component at rest.
    vistos.clear();
    EXPECT_ANY_THROW(c.EnviarEmail(u"a@b.c"_s, u"x"_s, {}));
    EXPECT_EQ(vistos, (QList<TStatusDAZuCTe>{stCTeEmail, stCTeIdle}));
    // The handler refers to the local list, which dies before the fixture's component; clearing it
    // keeps a later status change from writing to a dead object.
    c.OnStatusChange = nullptr;
}

// For normal and offline contingency emission the address holds only key and environment. For
// teDPEC and teFSDA it also holds a signature of the key, compared with one made outside the
// component.
TEST_F(ComponenteCTe, QRCodeCarriesTheKeyAndForEpecAndFsdaItsSignature)
{
    usaTabela();
    usaCertificado();
    // Starts with state 35 and 2403 for March 2024, followed by the CNPJ that usaCertificado puts
    // in the certificate.
    const QString chave = u"35240311222333000181570010000000421202420259"_s;
    const QString base = u"https://sp.teste/qrcode?chCTe="_s + chave;
    // The key comes with the "CTe" prefix here and bare in the next call; the addresses agree, so
    // the prefix must be dropped.
    EXPECT_EQ(c.GetURLQRCode(35, dfe::taHomologacao, dfe::teNormal, u"CTe"_s + chave, 4), base + u"&tpAmb=2"_s);
    EXPECT_EQ(c.GetURLQRCode(35, dfe::taHomologacao, dfe::teContingencia, chave, 4), base + u"&tpAmb=2"_s);
    EXPECT_EQ(c.GetURLConsulta(35, dfe::taHomologacao, 4), u"https://sp.teste/consulta"_s);

    const QString arquivoChave = pasta.file(u"chave.pem"_s);
    QFile k(arquivoChave);
    ASSERT_TRUE(k.open(QIODevice::WriteOnly));
    // The openssl tool takes its key from a file, so the private key is written to the test's
    // folder for the time of one command.
    k.write(c.SSL().Certificado().privateKeyPem());
    k.close();
    QProcess openssl;
    // With no input file named, dgst signs what arrives on its standard input and puts the raw
    // signature on its standard output.
    openssl.start(u"openssl"_s, {u"dgst"_s, u"-sha1"_s, u"-sign"_s, arquivoChave});
    ASSERT_TRUE(openssl.waitForStarted(-1));
    // The 44 digits alone are signed, without the "CTe" prefix and without a line end; one more
    // byte would give another signature.
    openssl.write(chave.toLatin1());
    // openssl signs only after the end of its input. Without this, the wait below, which has no
    // time limit, would not return.
    openssl.closeWriteChannel();
    ASSERT_TRUE(openssl.waitForFinished(-1));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    // Comparing the text for equality needs a signature scheme that gives the same bytes each time
    // for the same key and input.
    const QString esperada = QString::fromLatin1(openssl.readAllStandardOutput().toBase64());
    // Removed before the comparisons, so the private key does not stay on disk whatever their
    // result.
    QFile::remove(arquivoChave);
    for (dfe::TpcnTipoEmissao forma : {dfe::teDPEC, dfe::teFSDA})
        EXPECT_EQ(c.GetURLQRCode(35, dfe::taHomologacao, forma, chave, 4), base + u"&tpAmb=2&sign="_s + esperada);

    // An address that already holds "?" gets no second one.
    TDAZuCTe outro;
    const QString arquivo = pasta.file(u"outro.ini"_s);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Here the address ends in "?", so the first parameter must follow directly; in the table of
    // usaTabela it has none and one must be added.
    f.write("[CTe_SP_H]\nURL-QRCode=https://qr.teste/q?\n");
    f.close();
    outro.Configuracoes().Arquivos().SetIniServicos(arquivo);
    EXPECT_EQ(outro.GetURLQRCode(35, dfe::taHomologacao, dfe::teNormal, chave, 4),
              u"https://qr.teste/q?chCTe="_s + chave + u"&tpAmb=2"_s);
}

// The check digit computed afresh: weights 2..9 repeating from the right, modulo 11.
int digitoEsperado(const QString &d)
{
    int soma = 0;
    // i % 8 runs from 0 to 7, which gives the weights 2 to 9 and starts again at the ninth digit
    // from the right. For "123" the sum is 3*2 + 2*3 + 1*4 = 16.
    for (int i = 0; i < d.size(); ++i)
        soma += d.at(d.size() - 1 - i).digitValue() * (2 + i % 8);
    // 16 leaves 5, so the digit for "123" is 6. Remainders 0 and 1 would give 11 and 10, which are
    // not single digits, and become 0.
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// Fixes the make-up of the 36-digit key: state, emission type, taker's document, value, ICMS
// marks, day and check digit. The taker is the recipient because toma03 says so.
TEST_F(ComponenteCTe, ContingencyKeyOfATakerAbroad)
{
    TCTe t;
    t.ide.modelo = 57;
    t.ide.tpEmis = dfe::teFSDA;
    t.ide.dhEmi = QDateTime(QDate(2024, 3, 7), QTime(10, 0));
    t.ide.toma03.Toma = tmDestinatario;
    // Not a CNPJ or CPF: for a taker in state EX the fourteen places of the document are filled
    // with zeros.
    t.dest.CNPJCPF = u"ABC123"_s;
    t.dest.enderDest.UF = u"EX"_s;
    t.dest.enderDest.cMun = 9999999;
    t.vPrest.vTPrest = Currency::fromString(u"1234.56"_s);
    t.imp.ICMS.ICMS00.vICMS = Currency::fromString(u"10"_s);
    const QString chave = TDAZuCTe::GerarChaveContingencia(t);
    // 99 stands in the state's place and matches the start of city code 9999999. 1234.56 is
    // written in cents over fourteen places, the tax in ICMS00 gives the marks 12, and the day
    // takes two digits. The parts add up to 2+1+14+14+2+2 = 35.
    const QString corpo = u"99"_s + u"5"_s + u"00000000000000"_s + u"00000000123456"_s + u"12"_s + u"07"_s;
    ASSERT_EQ(chave.size(), 36);
    EXPECT_EQ(chave.left(35), corpo);
    EXPECT_EQ(chave.right(1), QString::number(digitoEsperado(corpo)));
}

// The same make-up with a Brazilian taker from toma4, then the cases where a part cannot fill its
// places and an exception must replace the key.
TEST_F(ComponenteCTe, ContingencyKeyOfATakerAtHomeAndWhatItRefuses)
{
    TCTe t;
    t.ide.modelo = 57;
    t.ide.tpEmis = dfe::teDPEC;
    t.ide.dhEmi = QDateTime(QDate(2024, 3, 17), QTime(10, 0));
    t.ide.toma4.CNPJCPF = u"12345678909"_s;
    t.ide.toma4.enderToma.cMun = 3550308;
    t.ide.toma4.enderToma.UF = u"SP"_s;
    t.vPrest.vTPrest = Currency::fromString(u"0.5"_s);
    t.imp.ICMS.ICMSOutraUF.vICMSOutraUF = Currency::fromString(u"1"_s);
    // State 35 is the start of city code 3550308, the eleven-digit CPF is padded to fourteen, and
    // 0.5 becomes 50 cents. The tax now sits in ICMSOutraUF, which turns the marks from 12 into
    // 21.
    const QString corpo = u"35"_s + u"2"_s + u"00012345678909"_s + u"00000000000050"_s + u"21"_s + u"17"_s;
    EXPECT_EQ(TDAZuCTe::GerarChaveContingencia(t), corpo + QString::number(digitoEsperado(corpo)));

    // The CT-e OS takes its own taker.
    TCTe os = t;
    // The copy still carries the toma4 of the CT-e, so the key must pass over it for model 67 and
    // read toma. Its first 17 digits are state 41, emission type 2 and the CNPJ.
    os.ide.modelo = 67;
    os.toma.CNPJCPF = u"11222333000181"_s;
    os.toma.enderToma.cMun = 4106902;
    os.toma.enderToma.UF = u"PR"_s;
    EXPECT_EQ(TDAZuCTe::GerarChaveContingencia(os).left(17), u"41211222333000181"_s);

    // A short city code or a document that does not fit would print a wrong key.
    TCTe curto = t;
    // A city code of 5 has no two leading digits to serve as the state.
    curto.ide.toma4.enderToma.cMun = 5;
    EXPECT_THROW(TDAZuCTe::GerarChaveContingencia(curto), EDAZuCTeException);
    TCTe longo = t;
    // Fifteen digits, one more than the document's places; cutting it would make a key for someone
    // else.
    longo.ide.toma4.CNPJCPF = u"112223330001811"_s;
    EXPECT_THROW(TDAZuCTe::GerarChaveContingencia(longo), EDAZuCTeException);
}

// Whichever side sets the link, both must show it, and moving a printer to another component must
// release the former one. The two inner scopes then end the printer first and the component first.
TEST_F(ComponenteCTe, ThePrinterLinkIsKeptOnBothSides)
{
    EXPECT_EQ(c.DACTE(), nullptr);
    {
        ImpressoraMuda impressora;
        c.SetDACTE(&impressora);
        EXPECT_EQ(impressora.DAZuCTE(), &c);
        TDAZuCTe outro;
        // The move starts from the printer's side, yet c has to lose its link without being told
        // by the test.
        impressora.SetDAZuCTE(&outro);
        EXPECT_EQ(c.DACTE(), nullptr);
        EXPECT_EQ(outro.DACTE(), &impressora);
        impressora.SetDAZuCTE(&c);
        EXPECT_EQ(outro.DACTE(), nullptr);
        EXPECT_EQ(c.DACTE(), &impressora);
    }
    // A printer destroyed while linked leaves no dangling link.
    EXPECT_EQ(c.DACTE(), nullptr);
    // Declared outside the scope so that it outlives the component, the opposite of the case
    // before.
    ImpressoraMuda sobrevivente;
    {
        TDAZuCTe breve;
        breve.SetDACTE(&sobrevivente);
    }
    EXPECT_EQ(sobrevivente.DAZuCTE(), nullptr);
}

} // namespace
