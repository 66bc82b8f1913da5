// What a probe of the sync found: secrets in every form kept out of the log and the memo, user
// information out of URLs, https required, the log private, and one huge file never blocking a folder.
#include "SyncFixture.h"

#include "platform/base/IniFile.h"

#include <QFile>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace docsynctest;

class ProtecaoTest : public SyncFixture {
protected:
    void SetUp() override
    {
        criarStore();
        escreverIni({{kNfe1, pasta(QStringLiteral("nfe1"))}, {kNfe2, pasta(QStringLiteral("nfe2"))}});
    }
    void usarEndereco(const QString &url) const
    {
        base::IniFile(iniPath()).writeString(QStringLiteral("WEBSERVICE"), QStringLiteral("Url"), url);
    }
    QString tudo() const { return linhasLog().join(u'\n') + u'\n' + memo().join(u'\n'); }
};

TEST_F(ProtecaoTest, KeyEchoedJsonEscapedByTheService_IsMaskedInTheLog)
{
    const QString chave = QStringLiteral("Ab\"c\\d/éZ7");
    base::IniFile(iniPath()).writeString(QStringLiteral("WEBSERVICE"), QStringLiteral("Key"), chave);
    ASSERT_EQ(base::IniFile(iniPath()).readString(QStringLiteral("WEBSERVICE"), QStringLiteral("Key"), {}), chave);
    responder(QByteArrayLiteral(R"({"erro":"chave Ab\"c\\d/\u00e9Z7 recusada"})"));
    escrever(QStringLiteral("nfe1/a.xml"), xmlValido(QStringLiteral("a")));
    executar();
    ASSERT_EQ(uploads().size(), 1);
    const QString texto = linhasLog().join(u'\n');
    for (const QString &forma : {chave, QStringLiteral("Ab\\\"c\\\\d/\\u00e9Z7"), QStringLiteral("Ab\\\"c\\\\d/éZ7"),
                                 QStringLiteral("\\u00e9Z7")}) {
        SCOPED_TRACE(forma.toStdString());
        EXPECT_FALSE(texto.contains(forma)) << texto.toStdString();
    }
    EXPECT_EQ(contarLog(QStringLiteral("chave **** recusada")), 1) << texto.toStdString();
}

// Services that echo what they were sent as XML or HTML text, or as JSON with the accent as a
// Latin-1 byte, put the key in the log whole.
TEST_F(ProtecaoTest, KeyEchoedXmlOrHtmlEscapedOrAsLatin1_IsMaskedInTheLog)
{
    base::IniFile(iniPath()).writeString(QStringLiteral("WEBSERVICE"), QStringLiteral("Key"), QStringLiteral("Ab\"c\\d/éZ7"));
    struct Caso {
        const char *forma;
        QByteArray resposta;
    };
    const QList<Caso> casos = {
        {"XML, named and decimal", R"({"erro":"chave Ab&quot;c\\d/&#233;Z7 recusada"})"},
        {"XML, numeric and hexadecimal", R"({"erro":"chave Ab&#34;c\\d/&#xE9;Z7 recusada"})"},
        {"HTML", R"({"erro":"chave Ab&quot;c\\d/&eacute;Z7 recusada"})"},
        {"JSON, Latin-1 byte", "{\"erro\":\"chave Ab\\\"c\\\\d/\xE9Z7 recusada\"}"},
        {"HTML page", "<html><body>chave Ab&quot;c\\d/&eacute;Z7 recusada</body></html>"},
    };
    int i = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.forma);
        responder(c.resposta);
        ++i;
        escrever(QStringLiteral("nfe1/%1.xml").arg(i), xmlValido(QString::number(i)));
        executar();
        const QStringList recusas = linhasLog().filter(QStringLiteral("recusada"));
        ASSERT_FALSE(recusas.isEmpty());
        for (const QString &linha : recusas)
            EXPECT_TRUE(linha.contains(QStringLiteral("chave **** recusada"))) << linha.toStdString();
    }
}

TEST_F(ProtecaoTest, UserInformationInTheAddress_NeverReachesTheLogOrTheMemo)
{
    usarEndereco(QStringLiteral("https://usuario:Segr3do-X@127.0.0.1:1/"));
    escrever(QStringLiteral("nfe1/a.xml"), xmlValido(QStringLiteral("a")));
    executar();
    EXPECT_TRUE(uploads().isEmpty());
    const QString texto = tudo();
    EXPECT_GE(contarLog(QStringLiteral("127.0.0.1:1")), 1) << "the connection error is logged" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Segr3do-X"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("usuario"))) << texto.toStdString();
}

TEST_F(ProtecaoTest, PlainHttpAddress_IsRefusedBeforeAnythingIsSent)
{
    usarEndereco(QStringLiteral("http://usuario:Segr3do-X@127.0.0.1:%1/").arg(m_server.port()));
    escrever(QStringLiteral("nfe1/a.xml"), xmlValido(QStringLiteral("a")));
    escrever(QStringLiteral("nfe2/b.xml"), xmlValido(QStringLiteral("b")));
    executar();
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_TRUE(linhasStore().isEmpty());
    const QString mensagem = QStringLiteral("O endereço do serviço de documentos precisa usar conexão segura (https://): "
                                            "http://127.0.0.1:%1/").arg(m_server.port());
    EXPECT_EQ(contarLog(QStringLiteral("ERRO: ") + mensagem), 2) << tudo().toStdString();
    EXPECT_EQ(memo().filter(QStringLiteral("Ocorreu um erro: ") + mensagem).size(), 2) << tudo().toStdString();
    EXPECT_FALSE(tudo().contains(QStringLiteral("Segr3do-X")));
}

TEST_F(ProtecaoTest, LogFile_IsReadableByItsOwnerOnly_AlsoWhenItComesBack)
{
    escrever(QStringLiteral("nfe1/a.xml"), xmlValido(QStringLiteral("a")));
    executar();
    const QByteArray arquivo = QFile::encodeName(log().arquivo());
    struct stat st {};
    ASSERT_EQ(::stat(arquivo.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(QFile::remove(log().arquivo()));
    log().INFO(QStringLiteral("Teste"), QStringLiteral("de volta"));
    ASSERT_EQ(::stat(arquivo.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A 3 GB file (sparse: it costs no disk) ended every run of its folder with std::bad_alloc.
TEST_F(ProtecaoTest, HugeFile_IsLoggedAndSkipped_TheRestOfTheFolderIsSent)
{
    const QString enorme = programa() + QStringLiteral("/nfe1/0-enorme.xml");
    {
        QFile f(enorme);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(3LL * 1024 * 1024 * 1024));
    }
    escrever(QStringLiteral("nfe1/a.xml"), xmlValido(QStringLiteral("a")));
    escrever(QStringLiteral("nfe1/b.xml"), xmlValido(QStringLiteral("b")));
    escrever(QStringLiteral("nfe2/c.xml"), xmlValido(QStringLiteral("c")));
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        executar();
        EXPECT_EQ(contarLog(QStringLiteral("ARQUIVO: ") + enorme + QStringLiteral(" ERRO: O arquivo ") + enorme
                            + QStringLiteral(" tem mais de 67108864 bytes e não será enviado.")),
                  run);
    }
    QStringList nomes = nomesEnviados();
    nomes.sort();
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("a.xml"), QStringLiteral("b.xml"), QStringLiteral("c.xml")}));
    EXPECT_EQ(contarLog(QStringLiteral("TProcessa.ProcessaPasta-mensagem: ERRO:")), 0) << "no folder was ended";
    rusage uso {};
    ASSERT_EQ(::getrusage(RUSAGE_SELF, &uso), 0);
    EXPECT_LT(uso.ru_maxrss, 1024L * 1024) << "peak memory in KB: the huge file was never read";
}
