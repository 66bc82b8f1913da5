// The MDF-e component's answers: endpoint lookup with its redirects on a table of the tests' own
// and on the built-in one, schema kinds and files, status codes and the status handler, the QR
// code (its contingency signature checked with the openssl tool), the printer link.
#include "ComponenteMDFeTeste.h"

#include "documents/dfe/FuncoesFiscais.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace mdfe;
using namespace manifestos;
using namespace Qt::StringLiterals;

namespace {

// Checks what the MDF-e component answers on its own, with no message sent to an authority. Each
// test starts from a component c that the base fixture has set to São Paulo and the homologation
// environment, so a test that changes the state, the layout version or the handler does so for
// itself alone. Lookups read the built-in endpoint table until usaTabela puts a table of the
// test's own in its place, and signing needs usaCertificado first. The private key and the
// printers are handled locally too: openssl signs the same digits for comparison, and a recording
// printer stands at the other end of the link.
class ComponenteMDFe : public TesteComponenteMDFe {
protected:
    // The endpoint table of the test: São Paulo sends to the shared authority, Rio de Janeiro's
    // sections point at each other.
    void usaTabela()
    {
        const QString arquivo = pasta.file(u"servicos.ini"_s);
        // ASSERT_TRUE returns from the function it stands in, which must therefore be void. A
        // failed open leaves only this helper, with the test already marked as failed.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A section with only Usar hands the lookup on: MDFe_SP_H leads to MDFe_SVRS_H, where
        // MDFeStatusServico_3.00 gives status3. MDFe_RJ_H leads to MDFe_LOOP_H and back, so it
        // never reaches an address.
        f.write("[MDFe_SP_H]\nUsar=MDFe_SVRS_H\n\n"
                "[MDFe_SVRS_H]\n"
                "MDFeStatusServico_1.00=https://svrs.teste/status1\n"
                "MDFeStatusServico_3.00=https://svrs.teste/status3\n"
                "MDFeRecepcao_3.00=https://svrs.teste/recepcao3\n"
                "URL-QRCode=https://svrs.teste/qrcode?origem=teste\n"
                "URL-ConsultaMDFe=https://svrs.teste/consulta\n\n"
                "[MDFe_RJ_H]\nUsar=MDFe_LOOP_H\n\n"
                "[MDFe_LOOP_H]\nUsar=MDFe_RJ_H\n");
        // Closing flushes the text from QFile's buffer, so the component finds the whole table
        // under this path.
        f.close();
        c.Configuracoes().Arquivos().SetIniServicos(arquivo);
    }
};

TEST_F(ComponenteMDFe, NameNamespaceAndStatusCodes)
{
    EXPECT_EQ(c.GetNomeModeloDFe(), u"MDFe"_s);
    EXPECT_EQ(c.GetNameSpaceURI(), u"http://www.portalfiscal.inf.br/mdfe"_s);
    struct Caso {
        int cStat;
        bool confirmado, processado, cancelado;
    };
    // The three answers are separate: 100 and 150 are confirmed and processed, 110, 301 and 302
    // processed without being confirmed, 101, 151 and 155 cancelled only, and 135 and 204 none of
    // them.
    const Caso casos[] = {{100, true, true, false}, {150, true, true, false}, {110, false, true, false},
                          {301, false, true, false}, {302, false, true, false}, {101, false, false, true},
                          {151, false, false, true}, {155, false, false, true}, {135, false, false, false},
                          {204, false, false, false}};
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.cStat);
        EXPECT_EQ(TDAZuMDFe::cStatConfirmado(k.cStat), k.confirmado);
        EXPECT_EQ(TDAZuMDFe::cStatProcessado(k.cStat), k.processado);
        EXPECT_EQ(TDAZuMDFe::cStatCancelado(k.cStat), k.cancelado);
    }
    TMDFe m;
    // A manifest with nothing filled in gives an empty contingency key, not an error.
    EXPECT_TRUE(TDAZuMDFe::GerarChaveContingencia(m).isEmpty());
}

TEST_F(ComponenteMDFe, EndpointLookupFollowsTheRedirectAndRefusesACircle)
{
    usaTabela();
    // Both start empty, so the 3.0 and the address expected below can only come from the lookup.
    double versao = 0;
    QString url;
    c.LerServicoDeParams(LayMDFeStatusServico, versao, url);
    EXPECT_EQ(url, u"https://svrs.teste/status3"_s);
    EXPECT_EQ(versao, 3.0);
    EXPECT_EQ(c.LerVersaoDeParams(LayMDFeStatusServico), u"3.00"_s);

    // The 1.00 address is there, but a message of that layout is never sent without its schema.
    c.Configuracoes().Geral().SetVersaoDF(ve100);
    try {
        c.LerServicoDeParams(LayMDFeStatusServico, versao, url);
        // ADD_FAILURE notes the failure and goes on, where FAIL would return: the version is still
        // set back and the RJ case still runs.
        ADD_FAILURE() << "a 1.00 address was given without its schema";
    } catch (const dfe::EDAZuDFeException &e) {
        EXPECT_TRUE(e.message().startsWith(u"Arquivo de Schema não encontrado: consStatServMDFe_v1.00.xsd"_s))
            << e.message().toStdString();
    }
    // Back to 3.00, so that the next lookup can fail only because of its state's sections.
    c.Configuracoes().Geral().SetVersaoDF(ve300);

    c.Configuracoes().WebServices().SetUF(u"RJ"_s);
    try {
        c.LerServicoDeParams(LayMDFeStatusServico, versao, url);
        FAIL() << "a circular redirect was followed";
    } catch (const EDAZuMDFeException &) {
        // Handlers are tried in order. The component's own exception stands ahead of the base's,
        // because if it derives from that one the second handler would take it and the difference
        // would go unnoticed.
        FAIL() << "the base's error is expected";
    } catch (const dfe::EDAZuDFeException &e) {
        // The way is MDFe_RJ_H, MDFe_LOOP_H, MDFe_RJ_H again. The message names the section of the
        // configured state, and it quotes DAZuMDFeServicos although the table was read from
        // servicos.ini.
        EXPECT_EQ(e.message(), u"Redirecionamento circular detectado: Sessão \"MDFe_RJ_H\" no arquivo "
                               "\"DAZuMDFeServicos\""_s);
    }
}

TEST_F(ComponenteMDFe, TheBuiltInTableSendsEveryStateToTheSharedAuthority)
{
    for (const QString &uf : {u"SP"_s, u"MG"_s, u"AM"_s}) {
        SCOPED_TRACE(uf.toStdString());
        c.Configuracoes().WebServices().SetUF(uf);
        // Declared inside the loop, so an address left by the state before cannot make this one
        // pass.
        double versao = 0;
        QString url;
        c.LerServicoDeParams(LayMDFeRecepcaoSinc, versao, url);
        EXPECT_EQ(url, u"https://mdfe-homologacao.svrs.rs.gov.br/ws/MDFeRecepcaoSinc/MDFeRecepcaoSinc.asmx"_s);
        EXPECT_EQ(versao, 3.0);
    }
    // State and environment are arguments here, while LerServicoDeParams takes them from
    // Configuracoes, which by now says AM and homologation.
    EXPECT_EQ(c.GetURLConsulta(35, dfe::taProducao, 3), u"https://dfe-portal.svrs.rs.gov.br/mdfe/consulta"_s);
}

TEST_F(ComponenteMDFe, SchemaKindsOfDocumentsModalsAndEvents)
{
    struct Caso {
        QString xml;
        TSchemaMDFe esperado;
    };
    // The blanks around the type are deliberate: " 110111 " must be recognised as 110111.
    const auto evento = [](const QString &tipo) {
        return u"<eventoMDFe><infEvento Id=\"ID1\"><tpEvento> "_s + tipo + u" </tpEvento></infEvento></eventoMDFe>"_s;
    };
    // An event of unknown type gives schErro, but a text that is no event at all falls to schMDFe,
    // as the last case shows. The answer schMDFe is thus no proof that the text holds a manifest.
    const Caso documentos[] = {
        {u"<MDFe><infMDFe versao=\"3.00\"/></MDFe>"_s, schMDFe},
        {evento(u"110111"_s), schevCancMDFe},
        {evento(u"110112"_s), schevEncMDFe},
        {evento(u"110114"_s), schevIncCondutorMDFe},
        {evento(u"110115"_s), schevInclusaoDFeMDFe},
        {evento(u"110116"_s), schevPagtoOperMDFe},
        {evento(u"110117"_s), schevConfirmaServMDFe},
        {evento(u"110118"_s), schevAlteracaoPagtoServMDFe},
        {evento(u"999999"_s), schErro},
        {u"<outro/>"_s, schMDFe},
    };
    // Taking the cases by auto reference keeps the array's length, which the loop needs, so one
    // lambda serves both tables with either static method.
    const auto confere = [](const auto &casos, TSchemaMDFe (*identifica)(const QString &)) {
        for (const Caso &k : casos) {
            SCOPED_TRACE(k.xml.toStdString());
            EXPECT_EQ(identifica(k.xml), k.esperado);
        }
    };
    confere(documentos, &TDAZuMDFe::IdentificaSchema);
    EXPECT_EQ(TDAZuMDFe::IdentificaSchemaEvento(evento(u"110114"_s)), schevIncCondutorMDFe);

    const auto modal = [](const QString &grupo) {
        return u"<MDFe><infMDFe><infModal versaoModal=\"3.00\">"_s + grupo + u"</infModal></infMDFe></MDFe>"_s;
    };
    // The group counts only inside infModal: in the last case rodo stands directly under infMDFe
    // and gives schErro, the same as an unknown group.
    const Caso modais[] = {
        {modal(u"<rodo><RNTRC>1</RNTRC></rodo>"_s), schmdfeModalRodoviario},
        {modal(u"<aereo><nac>1</nac></aereo>"_s), schmdfeModalAereo},
        {modal(u"<aquav><irin>1</irin></aquav>"_s), schmdfeModalAquaviario},
        {modal(u"<ferrov><trem/></ferrov>"_s), schmdfeModalFerroviario},
        {modal(u"<outro/>"_s), schErro},
        {u"<MDFe><infMDFe><rodo/></infMDFe></MDFe>"_s, schErro},
    };
    confere(modais, &TDAZuMDFe::IdentificaSchemaModal);
}

TEST_F(ComponenteMDFe, SchemaFilesOfServicesModalsAndEvents)
{
    const QString pastaSchemas = c.Configuracoes().Arquivos().PathSchemas();
    TManifesto &m = rodoviario();
    EXPECT_EQ(c.GerarNomeArqSchemaModal(m.XMLOriginal(), 3), pastaSchemas + u"mdfeModalRodoviario_v3.00.xsd"_s);
    EXPECT_TRUE(QFile::exists(c.GerarNomeArqSchemaModal(m.XMLOriginal(), 3)));
    // Version 0 gives an empty name. A text without a modal still gets one, Erro_v3.00.xsd, so an
    // empty answer does not stand for an unknown modal.
    EXPECT_EQ(c.GerarNomeArqSchemaModal(m.XMLOriginal(), 0), QString());
    EXPECT_EQ(c.GerarNomeArqSchemaModal(u"<MDFe/>"_s, 3), pastaSchemas + u"Erro_v3.00.xsd"_s);
    EXPECT_EQ(c.GerarNomeArqSchemaEvento(schevEncMDFe, 3), pastaSchemas + u"evEncMDFe_v3.00.xsd"_s);
    EXPECT_EQ(c.GerarNomeArqSchema(LayMDFeRecepcao, 3), pastaSchemas + u"mdfe_v3.00.xsd"_s);
    EXPECT_EQ(c.GerarNomeArqSchema(LayMDFeStatusServico, 3), pastaSchemas + u"consStatServMDFe_v3.00.xsd"_s);
    // No schema of the layout for 1.00 is installed, and the URL layouts have none.
    EXPECT_EQ(c.GerarNomeArqSchema(LayMDFeRecepcao, 1), QString());
    EXPECT_EQ(c.GerarNomeArqSchema(LayMDFeURLQRCode, 3), QString());

    EXPECT_EQ(c.SchemaDoServico(u"MDFeStatusServico"_s), u"consStatServMDFe"_s);
    EXPECT_EQ(c.SchemaDoServico(u"RecepcaoEvento"_s), u"EventoMDFe"_s);
    // A name that is no service of the layout has no schema, so no version is lowered by another's.
    EXPECT_EQ(c.SchemaDoServico(u"NfeAutorizacao"_s), QString());
}

TEST_F(ComponenteMDFe, StatusChangesCallTheHandlerOnce)
{
    QList<TStatusDAZuMDFe> vistos;
    // The handler reads the status back from the component, so the new value must be set before
    // the handler is called. Of the four SetStatus calls below only two change anything, and only
    // those two are seen.
    c.OnStatusChange = [&] { vistos << c.Status(); };
    EXPECT_EQ(c.Status(), stMDFeIdle);
    c.SetStatus(stMDFeIdle);
    c.SetStatus(stMDFeConsulta);
    c.SetStatus(stMDFeConsulta);
    c.SetStatus(stMDFeIdle);
    EXPECT_EQ(vistos, (QList<TStatusDAZuMDFe>{stMDFeConsulta, stMDFeIdle}));

    // The e-mail sets its status and goes back to rest also when it fails.
    vistos.clear();
    EXPECT_THROW(c.EnviarEmail(u"a@b.com.br"_s, u"x"_s, {}), dfe::EDAZuDFeException);
    EXPECT_EQ(vistos, (QList<TStatusDAZuMDFe>{stMDFeEmail, stMDFeIdle}));
    // The handler holds a reference to the local vistos, while c outlives this function; it is
    // taken off before that reference dangles.
    c.OnStatusChange = nullptr;
}

TEST_F(ComponenteMDFe, QRCodeCarriesTheKeyAndInContingencyItsSignature)
{
    // No certificate, no signature.
    try {
        // This must come before usaCertificado, as the error exists only while no certificate is
        // configured.
        c.SSL().CalcHash(u"1"_s);
        FAIL();
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"Certificado não informado."_s);
    }
    usaCertificado();
    const QString chave = u"35240311222333000181580010000000421202420259"_s;
    const QString base = u"https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe="_s + chave;
    // The key is accepted with or without the MDFe prefix of the Id, and the address carries the
    // digits alone. Homologation gives tpAmb=2 and production tpAmb=1.
    EXPECT_EQ(c.GetURLQRCode(35, dfe::taHomologacao, dfe::teNormal, u"MDFe"_s + chave, 3), base + u"&tpAmb=2"_s);
    EXPECT_EQ(c.GetURLQRCode(35, dfe::taProducao, dfe::teNormal, chave, 3), base + u"&tpAmb=1"_s);

    const QString contingencia = c.GetURLQRCode(35, dfe::taHomologacao, dfe::teContingencia, chave, 3);
    ASSERT_TRUE(contingencia.startsWith(base + u"&tpAmb=2&sign="_s)) << contingencia.toStdString();
    // The 6 is the length of "&sign=". What follows is plain Base64, not percent-encoded, so it
    // can be compared as it stands.
    const QString assinatura = contingencia.mid(contingencia.indexOf(u"&sign="_s) + 6);

    // The same signature as the openssl tool makes of the key's digits with the certificate's key.
    const QString arquivoChave = pasta.file(u"chave.pem"_s);
    QFile k(arquivoChave);
    ASSERT_TRUE(k.open(QIODevice::WriteOnly));
    k.write(c.SSL().Certificado().privateKeyPem());
    k.close();
    QProcess openssl;
    // Comparing the two signatures byte by byte works only with a deterministic scheme, such as
    // RSA with PKCS#1 v1.5 padding.
    openssl.start(u"openssl"_s, {u"dgst"_s, u"-sha1"_s, u"-sign"_s, arquivoChave});
    ASSERT_TRUE(openssl.waitForStarted(-1));
    openssl.write(chave.toLatin1());
    // This gives openssl its end of input. Without it dgst would go on reading, and the wait
    // without time limit below would never return.
    openssl.closeWriteChannel();
    ASSERT_TRUE(openssl.waitForFinished(-1));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    // The tool writes the raw signature bytes, hence the Base64 here.
    EXPECT_EQ(assinatura, QString::fromLatin1(openssl.readAllStandardOutput().toBase64()));
    EXPECT_EQ(c.SSL().CalcHash(chave), assinatura);
    QFile::remove(arquivoChave);

    // An address that already holds "?" gets no second one.
    const QString arquivo = pasta.file(u"servicos.ini"_s);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[MDFe_SP_H]\nURL-QRCode=https://qr.teste/q?\n");
    f.close();
    // This component has no state or environment set: 35 and taHomologacao in the call lead to
    // MDFe_SP_H.
    TDAZuMDFe outro;
    outro.Configuracoes().Arquivos().SetIniServicos(arquivo);
    EXPECT_EQ(outro.GetURLQRCode(35, dfe::taHomologacao, dfe::teNormal, chave, 3),
              u"https://qr.teste/q?chMDFe="_s + chave + u"&tpAmb=2"_s);
}

TEST_F(ComponenteMDFe, ThePrinterLinkIsKeptOnBothSides)
{
    EXPECT_EQ(c.DAMDFE(), nullptr);
    {
        ImpressoraGravadora impressora;
        c.SetDAMDFE(&impressora);
        EXPECT_EQ(impressora.DAZuMDFe(), &c);
        // Moving the printer must clear the link at the component it leaves. It goes back to c
        // before the block ends, so its destructor has c's link to clear.
        TDAZuMDFe outro;
        impressora.SetDAZuMDFe(&outro);
        EXPECT_EQ(c.DAMDFE(), nullptr);
        EXPECT_EQ(outro.DAMDFE(), &impressora);
        impressora.SetDAZuMDFe(&c);
        EXPECT_EQ(outro.DAMDFE(), nullptr);
        EXPECT_EQ(c.DAMDFE(), &impressora);
    }
    // A printer destroyed while linked leaves no dangling link.
    EXPECT_EQ(c.DAMDFE(), nullptr);
    ImpressoraGravadora sobrevivente;
    {
        // The other way round: here the component dies first and the printer must forget it.
        TDAZuMDFe temporario;
        temporario.SetDAMDFE(&sobrevivente);
    }
    EXPECT_EQ(sobrevivente.DAZuMDFe(), nullptr);
}

} // namespace
