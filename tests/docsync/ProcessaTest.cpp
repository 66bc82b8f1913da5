// A sync run against a recording document service: the upload's body, the store, the replies,
// the walk's rules and the failures that end a folder or only a file.
#include "SyncFixture.h"

#include "docsync/Pastas.h"
#include "support/Artifacts.h"

#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>

using namespace docsynctest;

namespace {
const QString kEndpointNfe = QStringLiteral("api/docs/nfenfce/upload");
const QString kEndpointEventos = QStringLiteral("api/docs/eventos/nfenfce/upload");
} // namespace

class ProcessaTest : public SyncFixture {
protected:
    void SetUp() override
    {
        criarStore();
        escreverIni({{kNfe1, pasta(QStringLiteral("nfe1"))}, {kNfe2, pasta(QStringLiteral("nfe2"))},
                     {kEventos1, pasta(QStringLiteral("eventos1"))}});
    }
};

TEST_F(ProcessaTest, Upload_PostsKeyThenFileUnderItsName_AndRecordsEndpointAndUpperCaseSha1)
{
    const QByteArray bytes = xmlValido(QStringLiteral("1"));
    const QString caminho = escrever(QStringLiteral("nfe1/35180834128745000152550010000476861118934859-nfe.xml"), bytes);
    executar();

    ASSERT_EQ(uploads().size(), 1);
    const testsupport::RecordedRequest r = uploads().first();
    testsupport::guardaArtefato(QStringLiteral("docsync/envio-nfe.txt"), r.body);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path(), "/api/docs/nfenfce/upload");
    const QList<Parte> p = partes(r);
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0].name, "key");
    EXPECT_TRUE(p[0].fileName.isEmpty());
    EXPECT_EQ(p[0].data, kKey);
    EXPECT_EQ(p[1].name, "file");
    EXPECT_EQ(p[1].fileName, "35180834128745000152550010000476861118934859-nfe.xml");
    EXPECT_EQ(p[1].data, bytes);

    EXPECT_EQ(linhasStore(), QStringList{kEndpointNfe + u'|' + sha1Maiusculo(bytes)});
    EXPECT_EQ(sha1Maiusculo(bytes).size(), 40);
    static const QRegularExpression linha(QStringLiteral(
        "^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d-INFO-Class: TForm1\\.ListFilesFolder-mensagem: ARQUIVO: (.*) ENVIADO\\.$"));
    int enviados = 0;
    for (const QString &l : linhasLog()) {
        const auto m = linha.match(l);
        if (m.hasMatch()) {
            ++enviados;
            EXPECT_EQ(m.captured(1), caminho);
        }
    }
    EXPECT_EQ(enviados, 1);
}

TEST_F(ProcessaTest, SecondRun_UploadsNothing_ChangedContentUploadsAgain)
{
    const QString caminho = escrever(QStringLiteral("nfe1/nota.xml"), xmlValido(QStringLiteral("v1")));
    executar();
    executar();
    EXPECT_EQ(uploads().size(), 1);

    escrever(QStringLiteral("nfe1/nota.xml"), xmlValido(QStringLiteral("v2")));
    executar();
    ASSERT_EQ(uploads().size(), 2);
    EXPECT_EQ(partes(uploads()[1]).value(1).data, xmlValido(QStringLiteral("v2")));
    EXPECT_EQ(linhasStore().size(), 2);
    EXPECT_EQ(contarLog(QStringLiteral("ARQUIVO: ") + caminho + QStringLiteral(" ENVIADO.")), 2);
}

TEST_F(ProcessaTest, ContentChangedUnderTheSameSizeAndModificationTime_IsStillSentAgain)
{
    // A whole second, so that the time set back is exactly the time the first run saw.
    const QDateTime antes(QDate(2026, 1, 5), QTime(10, 0, 0));
    auto gravarComHora = [&](const QByteArray &bytes) {
        const QString caminho = escrever(QStringLiteral("nfe1/nota.xml"), bytes);
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(antes, QFileDevice::FileModificationTime));
    };
    gravarComHora(xmlValido(QStringLiteral("AAAA")));
    executar();
    gravarComHora(xmlValido(QStringLiteral("BBBB")));
    executar();
    ASSERT_EQ(uploads().size(), 2);
    EXPECT_EQ(partes(uploads()[1]).value(1).data, xmlValido(QStringLiteral("BBBB")));
    EXPECT_EQ(linhasStore().size(), 2);
}

TEST_F(ProcessaTest, SameContentInBothNfeFolders_UploadedOnce_AndOnceMoreToTheEventsEndpoint)
{
    const QByteArray bytes = xmlValido(QStringLiteral("mesma"));
    escrever(QStringLiteral("nfe1/a.xml"), bytes);
    escrever(QStringLiteral("nfe2/outro-nome.xml"), bytes);
    escrever(QStringLiteral("eventos1/copia.xml"), bytes);
    executar();

    ASSERT_EQ(uploads().size(), 2);
    EXPECT_EQ(uploads()[0].path(), "/" + kEndpointNfe.toUtf8());
    EXPECT_EQ(uploads()[1].path(), "/" + kEndpointEventos.toUtf8());
    const QString hash = sha1Maiusculo(bytes);
    EXPECT_EQ(linhasStore(), (QStringList{kEndpointEventos + u'|' + hash, kEndpointNfe + u'|' + hash}));
}

// The documents of a company whose CNPJ has letters carry them in their names: each goes to its
// endpoint under the name it has, letters and all.
TEST_F(ProcessaTest, AlphanumericKeys_UploadedUnderTheirOwnNames)
{
    const QString chave = QStringLiteral("35260812ABC34501DE35550010000005001123456788");
    escrever(QStringLiteral("nfe1/") + chave + QStringLiteral("-nfe.xml"), xmlValido(QStringLiteral("nota")));
    escrever(QStringLiteral("eventos1/110111") + chave + QStringLiteral("01-procEventoNFe.xml"),
             xmlValido(QStringLiteral("cancelamento")));
    executar();

    ASSERT_EQ(uploads().size(), 2);
    EXPECT_EQ(uploads()[0].path(), "/" + kEndpointNfe.toUtf8());
    EXPECT_EQ(partes(uploads()[0]).value(1).fileName, (chave + QStringLiteral("-nfe.xml")).toUtf8());
    EXPECT_EQ(uploads()[1].path(), "/" + kEndpointEventos.toUtf8());
    EXPECT_EQ(partes(uploads()[1]).value(1).fileName, (QStringLiteral("110111") + chave + QStringLiteral("01-procEventoNFe.xml")).toUtf8());
    EXPECT_EQ(contarLog(QStringLiteral(" ENVIADO.")), 2);
}

struct CasoResposta {
    const char *nome;
    QByteArray body;
    int status;
    bool gravado;
    QString erro; // a piece of the ERRO line of UploadXML; empty: no such line
};
// ctest and gtest list the case by its name, not its bytes.
void PrintTo(const CasoResposta &c, std::ostream *os) { *os << c.nome; }

class RespostaTest : public ProcessaTest, public ::testing::WithParamInterface<CasoResposta> {};

TEST_P(RespostaTest, Reply_IsRecordedOnlyWhenMsgReads100)
{
    const CasoResposta &c = GetParam();
    responder(c.body, c.status);
    escrever(QStringLiteral("nfe1/nota.xml"), xmlValido(QStringLiteral("r")));
    executar();
    ASSERT_EQ(uploads().size(), 1);
    EXPECT_EQ(linhasStore().size(), c.gravado ? 1 : 0);
    EXPECT_EQ(contarLog(QStringLiteral(" ENVIADO.")), c.gravado ? 1 : 0);
    const int erros = contarLog(QStringLiteral("-ERRO-Class: UploadXML-mensagem: "));
    if (c.erro.isEmpty()) {
        EXPECT_EQ(erros, 0);
    } else {
        EXPECT_EQ(erros, 1);
        EXPECT_EQ(contarLog(c.erro), 1) << linhasLog().join(u'\n').toStdString();
    }
    // Not recorded: offered again at the next run.
    executar();
    EXPECT_EQ(uploads().size(), c.gravado ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RespostaTest,
    ::testing::Values(
        CasoResposta{"MsgText100", "{\"msg\":\"100\"}", 200, true, {}},
        CasoResposta{"MsgNumber100", "{\"msg\":100}", 200, true, {}},
        CasoResposta{"Msg100WithErrorStatus", "{\"msg\":\"100\"}", 500, true, {}},
        CasoResposta{"Msg101", "{\"msg\":\"101\",\"detalhe\":\"duplicado\"}", 200, false,
                     QStringLiteral("RECUSADO: {\"detalhe\":\"duplicado\",\"msg\":\"101\"}")},
        CasoResposta{"NoMsg", "{}", 200, false, QStringLiteral("-ERRO-Class: UploadXML-mensagem: {}")},
        CasoResposta{"NotJson", "ok", 200, false, QStringLiteral("RESPOSTA INVÁLIDA (HTTP 200): ok")},
        CasoResposta{"HtmlError", "<html>\r\nerro</html>", 502, false,
                     QStringLiteral("RESPOSTA INVÁLIDA (HTTP 502): <html>  erro</html>")}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(ProcessaTest, ArrayReply_EndsTheFolder_TheNextFolderFollows)
{
    responder("[]");
    escrever(QStringLiteral("nfe1/a.xml"), xmlValido(QStringLiteral("a")));
    escrever(QStringLiteral("nfe1/b.xml"), xmlValido(QStringLiteral("b")));
    escrever(QStringLiteral("nfe2/c.xml"), xmlValido(QStringLiteral("c")));
    executar();
    // One upload per folder: the first reply ended each of them.
    EXPECT_EQ(uploads().size(), 2);
    EXPECT_EQ(nomesEnviados().last(), QStringLiteral("c.xml"));
    EXPECT_EQ(contarLog(QStringLiteral("-ERRO-Class: TProcessa.ProcessaPasta-mensagem: ERRO: ")), 2);
    EXPECT_TRUE(linhasStore().isEmpty());
    EXPECT_EQ(memo().filter(QStringLiteral("Ocorreu um erro: ")).size(), 2);
}

TEST_F(ProcessaTest, MalformedXml_IsLoggedAtEveryRun_AndNeverUploaded)
{
    const QString ruim = escrever(QStringLiteral("nfe1/quebrado.xml"), "<nfeProc><infNFe></nfeProc>");
    escrever(QStringLiteral("nfe1/vazio.xml"), "");
    escrever(QStringLiteral("nfe1/bom.xml"), xmlValido(QStringLiteral("b")));
    executar();
    executar();
    EXPECT_EQ(nomesEnviados(), QStringList{QStringLiteral("bom.xml")});
    EXPECT_EQ(contarLog(QStringLiteral("-ERRO-Class: TForm1.ListFilesFolder-mensagem: ARQUIVO: ") + ruim
                        + QStringLiteral(" XML INVÁLIDO.")),
              2);
    EXPECT_EQ(contarLog(QStringLiteral("XML INVÁLIDO.")), 4);
}

TEST_F(ProcessaTest, Walk_SkipsDotNames_TakesXmlInAnyCase_GoesIntoSubFolders)
{
    escrever(QStringLiteral("nfe1/.oculto.xml"), xmlValido(QStringLiteral("1")));
    escrever(QStringLiteral("nfe1/.pasta/dentro.xml"), xmlValido(QStringLiteral("2")));
    escrever(QStringLiteral("nfe1/NOTA.XML"), xmlValido(QStringLiteral("3")));
    escrever(QStringLiteral("nfe1/sub/deep/x.Xml"), xmlValido(QStringLiteral("4")));
    escrever(QStringLiteral("nfe1/sub/nota.xml"), xmlValido(QStringLiteral("5")));
    escrever(QStringLiteral("nfe1/leia.txt"), xmlValido(QStringLiteral("6")));
    escrever(QStringLiteral("nfe1/nota.xml.bak"), xmlValido(QStringLiteral("7")));
    executar();
    QStringList nomes = nomesEnviados();
    nomes.sort();
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("NOTA.XML"), QStringLiteral("nota.xml"), QStringLiteral("x.Xml")}));
}

TEST_F(ProcessaTest, UnreadableFile_IsLogged_AndTheRestOfTheFolderIsSent)
{
    // A link to nothing cannot be opened, as a file locked by another program.
    QFile::link(QStringLiteral("/nao/existe.xml"), programa() + QStringLiteral("/nfe1/a-quebrado.xml"));
    // A pipe named like a document is no document: reading it would wait forever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(programa() + QStringLiteral("/nfe1/pipe.xml")).constData(), 0600), 0);
    // A link back up must not make the walk endless.
    QFile::link(programa() + QStringLiteral("/nfe1"), programa() + QStringLiteral("/nfe1/volta"));
    escrever(QStringLiteral("nfe1/z-bom.xml"), xmlValido(QStringLiteral("z")));
    executar();
    EXPECT_EQ(nomesEnviados(), QStringList{QStringLiteral("z-bom.xml")});
    EXPECT_EQ(contarLog(QStringLiteral("ARQUIVO: ") + programa() + QStringLiteral("/nfe1/a-quebrado.xml ERRO: ")), 1);
    EXPECT_EQ(memo().filter(QStringLiteral("Ocorreu um erro: ")).size(), 1);
}

TEST_F(ProcessaTest, MissingSettingsFile_LogsThirteenMissingFolders_AndUploadsNothing)
{
    QFile::remove(iniPath());
    executar();
    EXPECT_EQ(contarLog(QStringLiteral("-ERRO-Class: TProcessa.ProcessaPasta-mensagem: PASTA:  - NÃO EXISTE.")), 13);
    EXPECT_EQ(contarLog(QStringLiteral("PROCESSANDO :")), 13);
    EXPECT_EQ(memo().filter(QStringLiteral(" - Caminho Inválido ou não Configurado.")).size(), 13);
    EXPECT_TRUE(uploads().isEmpty());
}

// Each missing folder's line names the field of the window and the key of Brimsel.ini to fill,
// before the words the line is known by.
TEST_F(ProcessaTest, MissingFolder_TheLineNamesTheSettingToFill)
{
    QFile::remove(iniPath());
    executar();
    const QStringList linhas = memo().filter(QStringLiteral(" - Caminho Inválido ou não Configurado."));
    ASSERT_EQ(linhas.size(), 13);
    EXPECT_TRUE(linhas.first().endsWith(QStringLiteral(
        " - Config. NFe > Pasta Arquivos Enviadas (Brimsel.ini, [DATA] nfenfce_upload_xml_1) - Caminho Inválido ou não Configurado.")))
        << linhas.first().toStdString();
    EXPECT_TRUE(linhas.last().contains(QStringLiteral("Config. NFe > Pasta Arquivos Compra (Brimsel.ini, [DATA] nfe_upload_xml_1)")))
        << linhas.last().toStdString();
}

TEST_F(ProcessaTest, FoldersAreTakenInTheirFixedOrder)
{
    QMap<QString, QString> pastas;
    for (const docsync::ChavePasta &c : docsync::kOrdemExecucao) {
        const QString chave = QLatin1String(c.chave);
        pastas.insert(chave, pasta(chave));
        escrever(chave + QStringLiteral("/") + chave + QStringLiteral(".xml"), xmlValido(chave));
    }
    escreverIni(pastas);
    executar();
    QStringList esperado, caminhos;
    for (const docsync::ChavePasta &c : docsync::kOrdemExecucao) {
        esperado.append(QLatin1String(c.chave) + QStringLiteral(".xml"));
        caminhos.append(QStringLiteral("/") + docsync::endpoint(c.endpoint));
    }
    EXPECT_EQ(nomesEnviados(), esperado);
    QStringList recebidos;
    for (const auto &r : uploads())
        recebidos.append(QString::fromUtf8(r.path()));
    EXPECT_EQ(recebidos, caminhos);
}

TEST_F(ProcessaTest, EmptyAddress_EndsEachFolderThatHasANewFile)
{
    escreverIni({{kNfe1, pasta(QStringLiteral("nfe1"))}, {kNfe2, pasta(QStringLiteral("nfe2"))}}, QStringLiteral(""));
    escrever(QStringLiteral("nfe1/a.xml"), xmlValido(QStringLiteral("a")));
    escrever(QStringLiteral("nfe2/b.xml"), xmlValido(QStringLiteral("b")));
    executar();
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_EQ(contarLog(QStringLiteral("-ERRO-Class: TProcessa.ProcessaPasta-mensagem: ERRO: ")), 2);
    // Refused before any request: an address without a scheme is never guessed into http://api/...
    EXPECT_EQ(contarLog(QStringLiteral("ERRO: Endereço inválido: api/docs/")), 2);
    EXPECT_TRUE(linhasStore().isEmpty());
}

TEST_F(ProcessaTest, StoreWithoutTable_EndsEveryFolderAtItsFirstWellFormedFile)
{
    QFile::remove(storePath());
    criarStore(false);
    escrever(QStringLiteral("nfe1/a.xml"), xmlValido(QStringLiteral("a")));
    escrever(QStringLiteral("nfe1/b.xml"), xmlValido(QStringLiteral("b")));
    escrever(QStringLiteral("nfe2/c.xml"), xmlValido(QStringLiteral("c")));
    executar();
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_EQ(contarLog(QStringLiteral("ERRO: no such table: arquivos")), 2);
}

TEST_F(ProcessaTest, Secrets_NeverReachTheLog_RepliesAreWrittenInAscii)
{
    responder(QByteArrayLiteral("{\"erro\":\"chave ABCDEFG inválida\"}"));
    escrever(QStringLiteral("nfe1/a.xml"), xmlValido(QStringLiteral("a")));
    executar();
    const QString texto = linhasLog().join(u'\n');
    EXPECT_FALSE(texto.contains(QLatin1String(kKey)));
    EXPECT_FALSE(texto.contains(QStringLiteral("senha-do-banco")));
    EXPECT_EQ(contarLog(QStringLiteral("mensagem: {\"erro\":\"chave **** inv\\u00e1lida\"}")), 1) << texto.toStdString();
}
