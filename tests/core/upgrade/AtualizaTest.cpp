// The updater against an HTTPS server of the test's own, with a package that an earlier update
// left in the folder: newer package installed from the bytes that were checked, same release left
// alone, 404 silent, unsafe, unverified, oversized or misplaced packages refused with nothing
// changed, modes set by the updater.
#include "AtualizacaoFixture.h"

#include "core/Atualiza.h"
#include "core/PacoteAtualizacao.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "support/HttpTestServer.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QLocale>

#include <zip.h>

#include <sys/stat.h>

using namespace core;

namespace upgradetest {
namespace {

using testsupport::HttpReply;
using testsupport::RecordedRequest;

// A package past the updater's limit (2 GB), refused as soon as its size is announced, and one
// within it that is streamed and hashed whole: 64 MB, since hashing 2 GB on both ends of the
// transfer takes most of a minute (the HTTP client's own test streams 2 GB).
constexpr qint64 kPacoteGrande = 2048LL * 1024 * 1024;
constexpr qint64 kPacoteBaixado = 64LL * 1024 * 1024;


// One entry for criaZip(): its name exactly as stored, even an unsafe one, its bytes and its Unix
// mode.
struct EntradaZip {
    QString nome;
    QByteArray conteudo;
    // Octal, file type and permissions together: 0100644 is a regular file with 0644. The tests
    // also use 0120777 for a symbolic link and 040755 for a folder.
    quint32 modo = 0100644;
};

// A zip archive made with libzip, entries in the order given.
QByteArray criaZip(const QString &arquivo, const std::vector<EntradaZip> &entradas)
{
    int erro = 0;
    // Truncating matters because the tests build several packages under one file name; without it
    // the entries of the previous one would still be there.
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    EXPECT_NE(z, nullptr);
    for (const EntradaZip &e : entradas) {
        // The last argument, 0, leaves the buffer with the caller. libzip does not copy it and
        // reads it only in zip_close, so the entries must stay alive and unchanged until then.
        zip_source_t *fonte = zip_source_buffer(z, e.conteudo.constData(), zip_uint64_t(e.conteudo.size()), 0);
        const zip_int64_t indice = zip_file_add(z, e.nome.toUtf8().constData(), fonte, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(indice, 0) << e.nome.toStdString();
        // With the Unix system code the mode sits in the upper 16 bits of the attributes: 0100755
        // is 0x81ED and becomes 0x81ED0000.
        zip_file_set_external_attributes(z, zip_uint64_t(indice), 0, ZIP_OPSYS_UNIX, zip_uint32_t(e.modo) << 16);
    }
    // The archive is written to disk here, so the file can be read back only after this call
    // succeeds.
    EXPECT_EQ(zip_close(z), 0);
    QFile f(arquivo);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

QByteArray httpDate(const QDateTime &quando)
{
    // The C locale keeps the day and month names in English whatever the machine's language. The
    // header carries whole seconds, so the milliseconds of the date are lost.
    return QLocale::c().toString(quando.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}

// Runs the updater end to end: a temporary program folder, a database row with this computer's
// version date, and a local HTTPS server that offers the package and its digest. SetUp fills the
// folder and builds the packages. A test may then change pacote, resumo, caminhoPacote or
// tamanhoGrande, calls prepara() to store the address and open the form, and presses the button.
// Refusals are proved by comparing arquivos() before and after and by an empty dtVersao(), since a
// recorded date would hide the package from the next check.
class AtualizaTest : public BancoNovoTest {
protected:
    void SetUp() override
    {
        BancoNovoTest::SetUp();
        // The handler looks at the fixture's members at each request, so a test can swap the
        // package or digest between two clicks without restarting the server.
        servidor.setHandler([this](const RecordedRequest &r) { return responde(r); });
        escreve(QStringLiteral("PDV"), "pdv antigo");
        escreve(QStringLiteral("Ridadaroda"), "ridadaroda antigo");
        escreve(QStringLiteral("Relatorio/Vendas.fr3"), "relatorio antigo");
        // An earlier release's package, never to be installed again.
        velho = criaZip(zips.file(QStringLiteral("velho.zip")), {{QStringLiteral("PDV"), "pdv de um pacote velho", 0100755}});
        // It lies in the folder under the same name as the served package, so an updater that
        // picked it up would install the wrong PDV and be noticed.
        escreve(QStringLiteral("atualiza.zip"), velho);
        // Two programs, one report that replaces an existing file and one that is new, so both
        // replacing and adding are covered.
        pacote = criaZip(zips.file(QStringLiteral("bom.zip")),
                         {{QStringLiteral("PDV"), "pdv novo", 0100755},
                          {QStringLiteral("Ridadaroda"), "ridadaroda novo", 0100755},
                          {QStringLiteral("Relatorio/Vendas.fr3"), "relatorio novo"},
                          {QStringLiteral("Relatorio/Caixa.fr3"), "relatorio de caixa"}});
    }
    HttpReply responde(const RecordedRequest &r)
    {
        // The target is compared whole, query included, so an address such as /get.php?f=x works
        // too.
        if (r.target == caminhoPacote) {
            HttpReply resposta = tamanhoGrande >= 0 ? HttpReply::streamed(tamanhoGrande) : HttpReply{200, {}, pacote, 0};
            // This date is what the updater compares with DT_VERSAO to decide whether the package
            // is newer.
            resposta.headers.append({"Last-Modified", httpDate(publicado)});
            return resposta;
        }
        // A null digest means the server has none and answers 404; an empty but non-null one is
        // served as an empty 200 reply. The digest tests rely on that difference.
        if (r.target == caminhoPacote + ".sha256" && !resumo.isNull())
            return HttpReply::text(200, resumo);
        return HttpReply::text(404, "nao encontrado");
    }
    void escreve(const QString &nome, const QByteArray &conteudo)
    {
        QDir().mkpath(QFileInfo(pasta.file(nome)).absolutePath());
        QFile f(pasta.file(nome));
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    }
    QByteArray le(const QString &nome)
    {
        QFile f(pasta.file(nome));
        // The marker keeps a missing file apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
    // Every file of the program's folder with its digest.
    QStringList arquivos()
    {
        QStringList lista;
        // Hidden and system entries are included so that leftovers cannot escape the comparison.
        // Folders are not listed, only the files in them.
        QDirIterator it(pasta.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString caminho = it.next();
            QFile f(caminho);
            f.open(QIODevice::ReadOnly);
            lista << QDir(pasta.path()).relativeFilePath(caminho) + u' ' +
                         QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
        }
        // The iterator promises no order, and the lists are compared item by item.
        lista.sort();
        return lista;
    }
    // The terminal row of this computer with `versao`, the address, then the data module.
    void prepara(const QString &versao, const QString &url)
    {
        // Matching on NOME keeps one row per computer, so prepara() can be called again in the
        // same test. An empty version stands for a computer that was never updated.
        executa(QStringLiteral("update or insert into VENDAS_TERMINAIS (NOME, DT_VERSAO) values (:N, :V) matching (NOME)"),
                {{QStringLiteral("N"), TDados::Getcomputer()}, {QStringLiteral("V"), versao}});
        executa(QStringLiteral("update CONFIG set FTP_SERVIDOR = :U"), {{QStringLiteral("U"), url}});
        // Computed only when the test has not set one, and from the package as it is now, so a
        // changed pacote must be assigned before this call. The form is the hex digest, two blanks
        // and a file name.
        if (resumo.isNull())
            resumo = QCryptographicHash::hash(pacote, QCryptographicHash::Sha256).toHex() + "  atualiza.zip\n";
        conecta();
        tela = std::make_unique<TFrmAtualiza>(*dados);
        // The server's certificate is the test's own, so the client must be told to accept it
        // before the first request is made.
        tela->opcoesHttp().caFile = certificado.writePem(zips.path(), QStringLiteral("servidor"));
        tela->FormCreate();
        tela->FormShow();
    }
    // Built from the current caminhoPacote, so a new path has to be set before the address is
    // taken.
    QString enderecoPacote() const { return servidor.baseUrl() + QString::fromLatin1(caminhoPacote); }
    QString dtVersao()
    {
        return valor(QStringLiteral("select DT_VERSAO from VENDAS_TERMINAIS where NOME = :N"),
                     {{QStringLiteral("N"), TDados::Getcomputer()}}).toString();
    }
    // The button refuses the package with a message holding each of `trechos`.
    void esperaRecusa(const QStringList &trechos)
    {
        // A plain EXPECT_THROW would not see the text, and the text is what tells one reason for
        // refusal from another.
        try {
            tela->cxButton1Click();
            ADD_FAILURE() << "package accepted";
        } catch (const base::Error &e) {
            for (const QString &trecho : trechos)
                EXPECT_TRUE(e.message().contains(trecho)) << e.message().toStdString();
        }
    }
    int pedidos(const QByteArray &metodo, const QByteArray &caminho) const
    {
        int n = 0;
        // The comparison is added as 0 or 1, which gives the number of matching requests.
        for (const RecordedRequest &r : servidor.requests())
            n += r.method == metodo && r.path() == caminho;
        return n;
    }

    testsupport::TempDir zips;
    // Declared before the server, which is initialised from it; members are built in declaration
    // order. The name must be the host in the server's address.
    testsupport::TestCertificate certificado = testsupport::TestCertificate::create(QStringLiteral("127.0.0.1"));
    testsupport::HttpTestServer servidor{testsupport::TlsSettings{certificado, {}, 0}};
    // One hour in the past, so a date recorded by an install or a check is later than the package
    // and makes it no longer new.
    QDateTime publicado = base::Clock::now().addSecs(-3600);
    QByteArray caminhoPacote = "/atualiza.zip";
    QByteArray velho;
    QByteArray pacote;
    // Starts out null, which prepara() takes as "not chosen" and the server as "no digest file".
    QByteArray resumo;
    qint64 tamanhoGrande = -1; // set: the package is a streamed body of that size
    testsupport::ScriptedDialogs dialogs;
    // Declared last and so destroyed first among these members, while the server and the dialogs
    // still exist.
    std::unique_ptr<TFrmAtualiza> tela;
};

TEST_F(AtualizaTest, NewerPackage_IsInstalledKeepingThePreviousExecutables)
{
    prepara(QString(), enderecoPacote());
    QStringList status, titulos;
    // The form calls this whenever its display changes. Collecting the texts is the only way to
    // check those that are replaced before the click returns.
    tela->aoMudar = [&] {
        status << tela->lbStatus;
        titulos << tela->Caption;
    };
    // The dialog appears during the click, so its answer must be scripted beforehand.
    dialogs.expectInformation(QStringLiteral("Download Finalizado, reinicie o sistema!"));
    tela->cxButton1Click();

    EXPECT_EQ(le(QStringLiteral("PDV")), "pdv novo");
    EXPECT_EQ(le(QStringLiteral("PDV(a)")), "pdv antigo");
    EXPECT_EQ(le(QStringLiteral("Ridadaroda")), "ridadaroda novo");
    EXPECT_EQ(le(QStringLiteral("Ridadaroda(a)")), "ridadaroda antigo");
    EXPECT_EQ(le(QStringLiteral("Relatorio/Vendas.fr3")), "relatorio novo");
    EXPECT_EQ(le(QStringLiteral("Relatorio/Caixa.fr3")), "relatorio de caixa");
    EXPECT_EQ(le(QStringLiteral("atualiza.zip")), velho) << "the old package is neither installed nor replaced";
    EXPECT_TRUE(QFileInfo(pasta.file(QStringLiteral("PDV"))).isExecutable());
    // Only the program's files and the old package: no staging folder nor downloaded package is
    // left behind.
    QStringList raiz = QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    raiz.sort();
    // The whole listing is compared, hidden entries included, so an unexpected extra file fails
    // the test as much as a missing one.
    EXPECT_EQ(raiz, (QStringList{QStringLiteral("Banco.ini"), QStringLiteral("PDV"), QStringLiteral("PDV(a)"),
                           QStringLiteral("Relatorio"), QStringLiteral("Ridadaroda"), QStringLiteral("Ridadaroda(a)"),
                           QStringLiteral("atualiza.zip")}));

    // Qt writes months as MM and minutes as mm, while base::formatDateTime takes mm for months and
    // nn for minutes. Both patterns in these tests describe the same text.
    const QDateTime gravada = QDateTime::fromString(dtVersao(), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    ASSERT_TRUE(gravada.isValid()) << dtVersao().toStdString();
    // The date recorded is the time of the install and not the package's own, which is an hour
    // old; a minute is allowed for the run.
    EXPECT_LE(qAbs(gravada.secsTo(base::Clock::now())), 60);
    EXPECT_EQ(servidor.lastRequest().header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
    EXPECT_EQ(pedidos("HEAD", "/atualiza.zip"), 1);
    EXPECT_EQ(pedidos("GET", "/atualiza.zip.sha256"), 1);
    // Progress in kilobytes (the amount received over 1024, once) and in percent.
    const QString recebido = QStringLiteral("Taxa de Transferência:") +
                             base::formatFloat(QStringLiteral("0.000 KBs"), double(pacote.size()) / 1024.0);
    EXPECT_TRUE(status.contains(recebido)) << status.join(u'|').toStdString();
    EXPECT_TRUE(titulos.contains(QStringLiteral("Download em ... 100%"))) << titulos.join(u'|').toStdString();
    EXPECT_EQ(tela->Caption, QStringLiteral("Finalizado ..."));
    EXPECT_EQ(tela->lbStatus, QStringLiteral("Download Finalizado, reinicie o sistema!"));
    EXPECT_TRUE(tela->cxButton1Enabled);
}

TEST_F(AtualizaTest, SameRelease_SaysSoDownloadsNothingAndRecordsTheCheck)
{
    // The same instant as the package's Last-Modified, to the second: equal counts as up to date.
    const QString mesmaData = base::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), publicado);
    prepara(mesmaData, enderecoPacote());
    // Taken after prepara(), so that only the effect of the click is measured.
    const QStringList antes = arquivos();
    dialogs.expectInformation(QStringLiteral("Versão já está atualizada!"));
    tela->cxButton1Click();
    EXPECT_EQ(arquivos(), antes);
    // The date alone settles the matter, without fetching the package.
    EXPECT_EQ(pedidos("GET", "/atualiza.zip"), 0);
    EXPECT_NE(dtVersao(), mesmaData); // the server was reached: the check's time is kept
}

TEST_F(AtualizaTest, OlderVersionDate_MakesThePackageNewer)
{
    // One second is enough to make the package newer, the smallest step the stored text can hold.
    prepara(base::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), publicado.addSecs(-1)), enderecoPacote());
    EXPECT_TRUE(tela->PodeAtualizar());
    EXPECT_EQ(tela->fnDate, base::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), publicado));
}

TEST_F(AtualizaTest, PackageMissingOnTheServer_IsSilent)
{
    // The server knows only caminhoPacote and its digest, so this path gets a 404. Unlike the
    // check that finds the same release, this one records no date.
    prepara(QString(), servidor.baseUrl() + QStringLiteral("/outro.zip"));
    const QStringList antes = arquivos();
    tela->cxButton1Click();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_FALSE(tela->FAtualizaUpdate);
    EXPECT_TRUE(tela->fnDate.isEmpty());
    EXPECT_EQ(arquivos(), antes);
    EXPECT_TRUE(dtVersao().isEmpty());
}

TEST_F(AtualizaTest, UnsafeEntries_AreRefusedWithNothingChanged)
{
    // Four of these leave the folder by going up or by an absolute path, one names a drive, and
    // the last is a symbolic link whose content, /etc/passwd, is its target.
    const std::vector<EntradaZip> casos = {
        {QStringLiteral("../evil"), "fora"},
        {QStringLiteral("Relatorio/../../evil"), "fora"},
        {QStringLiteral("/tmp/evil"), "absoluto"},
        {QStringLiteral("..\\evil"), "fora pelo separador do Windows"},
        {QStringLiteral("C:/evil"), "unidade"},
        {QStringLiteral("atalho"), "/etc/passwd", 0120777},
    };
    prepara(QString(), enderecoPacote());
    const QStringList antes = arquivos();
    for (const EntradaZip &ruim : casos) {
        SCOPED_TRACE(ruim.nome.toStdString());
        // The valid PDV comes before the bad entry, so writing entries as they are read would
        // already have changed the folder.
        pacote = criaZip(zips.file(QStringLiteral("ruim.zip")),
                         {{QStringLiteral("PDV"), "pdv malicioso", 0100755}, ruim});
        // The digest is renewed for each package; otherwise the refusal would come from the
        // mismatch and the entry would never be looked at.
        resumo = QCryptographicHash::hash(pacote, QCryptographicHash::Sha256).toHex();
        esperaRecusa({QStringLiteral("recusado")});
        EXPECT_EQ(arquivos(), antes);
        // The folder above the program's is where ../evil and Relatorio/../../evil would land, and
        // arquivos() does not look there.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(pasta.path()).absolutePath() + QStringLiteral("/evil")));
        EXPECT_TRUE(dtVersao().isEmpty());
        EXPECT_TRUE(tela->cxButton1Enabled);
    }
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(AtualizaTest, PackageNotMatchingItsDigest_IsRefusedBeforeAnythingIsWritten)
{
    struct Caso {
        const char *nome;
        QByteArray resumo;
    } casos[] = {
        {"resumo de outro pacote", QCryptographicHash::hash("outro", QCryptographicHash::Sha256).toHex()},
        {"resumo vazio", ""},
        {"resumo ausente", QByteArray()},
    };
    resumo = "x"; // set below per case
    prepara(QString(), enderecoPacote());
    const QStringList antes = arquivos();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Read by the server at the next request. The last case is null and turns the digest
        // address into a 404, so a missing digest refuses the package just as a wrong one does.
        resumo = c.resumo;
        EXPECT_THROW(tela->cxButton1Click(), base::Error);
        EXPECT_EQ(arquivos(), antes);
        EXPECT_TRUE(dtVersao().isEmpty());
    }
}

TEST_F(AtualizaTest, AddressWithoutTls_IsRefusedWithoutARequest)
{
    // Built without TLS settings, so its address is plain http.
    testsupport::HttpTestServer semTls;
    prepara(QString(), semTls.baseUrl() + QStringLiteral("/atualiza.zip"));
    try {
        tela->PodeAtualizar();
        ADD_FAILURE() << "plain address accepted";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("https://"))) << e.message().toStdString();
    }
    // The address is judged by its scheme before any connection is made.
    EXPECT_TRUE(semTls.requests().isEmpty());
}

TEST_F(AtualizaTest, InstallFailingHalfway_PutsEverythingBack)
{
    // A file where the package needs a folder: the last entry cannot be placed.
    escreve(QStringLiteral("Ajuda"), "um arquivo, nao uma pasta");
    // The entry that cannot be placed comes after three good ones, so the comparison below also
    // covers the two programs and the report listed before it.
    pacote = criaZip(zips.file(QStringLiteral("meio.zip")),
                     {{QStringLiteral("PDV"), "pdv novo", 0100755},
                      {QStringLiteral("Ridadaroda"), "ridadaroda novo", 0100755},
                      {QStringLiteral("Relatorio/Vendas.fr3"), "relatorio novo"},
                      {QStringLiteral("Ajuda/manual.pdf"), "manual"}});
    prepara(QString(), enderecoPacote());
    const QStringList antes = arquivos();
    EXPECT_THROW(tela->cxButton1Click(), base::Error);
    EXPECT_EQ(arquivos(), antes);
    EXPECT_TRUE(dtVersao().isEmpty());
}

TEST_F(AtualizaTest, StartUpCheck_ReadsTheAddressFirstAndStaysQuietWhenUpToDate)
{
    prepara(QString(), enderecoPacote());
    TFrmAtualiza partida(*dados);
    // Each form has its own HTTP options, so the certificate must be given to this one as well.
    partida.opcoesHttp().caFile = tela->opcoesHttp().caFile;
    partida.FormCreate();
    EXPECT_TRUE(partida.VerificaNaPartida());

    // The recorded date is now later than the package, not equal to it, and that too must count as
    // up to date.
    executa(QStringLiteral("update VENDAS_TERMINAIS set DT_VERSAO = :V where NOME = :N"),
            {{QStringLiteral("V"), base::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), base::Clock::now())},
             {QStringLiteral("N"), TDados::Getcomputer()}});
    partida.FormCreate();
    EXPECT_FALSE(partida.VerificaNaPartida());
    EXPECT_TRUE(dialogs.shown().isEmpty());

    executa(QStringLiteral("update CONFIG set FTP_SERVIDOR = null"));
    // The address was already read through this query. Closing it makes the next check read CONFIG
    // again and find the null.
    dados->qryParametro.close();
    const int antes = int(servidor.requests().size());
    EXPECT_FALSE(partida.VerificaNaPartida());
    // Without an address the check answers no before contacting the server.
    EXPECT_EQ(int(servidor.requests().size()), antes);
}

// Whatever the address ends in, the bytes that were checked are installed, from one file that is
// then deleted; the package an earlier update left as atualiza.zip is never read.
TEST_F(AtualizaTest, AnyAddress_InstallsTheCheckedBytesNeverTheOldPackage)
{
    // No extension, a query, upper case, and the very name of the old package: the name of the
    // downloaded file must not depend on any of them.
    const char *const caminhos[] = {"/download/pacote", "/get.php?f=x", "/ATUALIZA.ZIP", "/atualiza.zip"};
    for (const char *caminho : caminhos) {
        SCOPED_TRACE(caminho);
        // The previous round left "pdv novo" here; without the reset the check below would pass
        // even if nothing were installed.
        escreve(QStringLiteral("PDV"), "pdv antigo");
        caminhoPacote = caminho;
        executa(QStringLiteral("update VENDAS_TERMINAIS set DT_VERSAO = null"));
        // Run again in every round: it stores the new address, clears the date recorded by the
        // last install, which would make the package look old, and builds a fresh form.
        prepara(QString(), enderecoPacote());
        dialogs.expectInformation(QStringLiteral("Download Finalizado, reinicie o sistema!"));
        tela->cxButton1Click();
        EXPECT_EQ(le(QStringLiteral("PDV")), "pdv novo");
        EXPECT_EQ(le(QStringLiteral("atualiza.zip")), velho);
        EXPECT_TRUE(tela->sNomeArquivoAtualizacao.isEmpty());
        // Name filters of QDir ignore case by default, so a leftover called ATUALIZA.ZIP would be
        // found too.
        const QStringList soltos = QDir(pasta.path()).entryList({QStringLiteral("*atualiza*")},
                                                                QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(soltos, QStringList{QStringLiteral("atualiza.zip")}) << "the downloaded package is deleted";
        EXPECT_FALSE(dtVersao().isEmpty());
    }
}

// A package past the limit is refused as soon as its size is announced; one within it streams to
// disk while it is hashed, at flat memory. That one is no zip: it is refused after its digest
// matched, with nothing installed and nothing left behind.
TEST_F(AtualizaTest, LargePackage_StreamsAtFlatMemoryAndIsRefusedPastTheLimit)
{
    tamanhoGrande = kPacoteGrande;
    // Any non-null text will do, as the size is refused before the digest matters; it also keeps
    // prepara() from computing one for pacote.
    resumo = "0000  atualiza.zip\n";
    prepara(QString(), enderecoPacote());
    const QStringList antes = arquivos();
    {
        SCOPED_TRACE("past the limit");
        // If the limit were raised to this size the case below would prove nothing, so the test
        // stops here instead.
        ASSERT_LT(tela->limitePacote, kPacoteGrande);
        esperaRecusa({QStringLiteral("passou do limite")});
        EXPECT_EQ(arquivos(), antes);
        EXPECT_TRUE(dtVersao().isEmpty());
    }
    {
        SCOPED_TRACE("within the limit");
        // The same form and server go on with the smaller body; the handler sees the new size at
        // the next request.
        tamanhoGrande = kPacoteBaixado;
        // This digest does match the streamed body, so the refusal that follows comes from opening
        // it as a zip.
        resumo = testsupport::streamedSha256(kPacoteBaixado) + "  atualiza.zip\n";
        // Measured after the digest is computed, so that work is not counted as growth during the
        // download.
        const qint64 inicial = testsupport::residentMemoryBytes();
        qint64 maior = 0, recebido = 0;
        // Peaks are kept rather than last values, since memory may be released and the position
        // reset before the click returns.
        tela->aoMudar = [&] {
            maior = std::max(maior, testsupport::residentMemoryBytes());
            recebido = std::max(recebido, tela->pbPosicao);
        };
        esperaRecusa({QStringLiteral("não pôde ser lido")});
        // The progress reached the full 67108864 bytes, so the body was really received whole
        // before it was refused.
        EXPECT_EQ(recebido, kPacoteBaixado);
        EXPECT_LT(maior - inicial, 64 * 1024 * 1024 + testsupport::residentMemoryAllowance()) << "memory grew with the package";
        EXPECT_EQ(arquivos(), antes);
        EXPECT_TRUE(dtVersao().isEmpty());
    }
}

// A file of the package where the folder holds a folder of that name, and the reverse, would
// throw away what was there (backup/ holds the database backups): refused before anything moves.
TEST_F(AtualizaTest, FileOverFolderOrFolderOverFile_IsRefusedWithNothingChanged)
{
    escreve(QStringLiteral("backup/loja-2026-12-01.fbk"), "copia de seguranca");
    escreve(QStringLiteral("Ajuda"), "um arquivo, nao uma pasta");
    // The last column is the name the message must quote. For Ajuda/manual.pdf that is Ajuda, the
    // file standing in the way, and not the entry itself. The third case is a folder entry, marked
    // by its final slash and its mode.
    const struct {
        const char *nome;
        EntradaZip entrada;
        QString citado;
    } casos[] = {
        {"arquivo sobre pasta", {QStringLiteral("backup"), "um arquivo"}, QStringLiteral("backup")},
        {"pasta sobre arquivo", {QStringLiteral("Ajuda/manual.pdf"), "manual"}, QStringLiteral("Ajuda")},
        {"pasta vazia sobre arquivo", {QStringLiteral("Ajuda/"), "", 040755}, QStringLiteral("Ajuda")},
    };
    prepara(QString(), enderecoPacote());
    const QStringList antes = arquivos();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        pacote = criaZip(zips.file(QStringLiteral("conflito.zip")),
                         {{QStringLiteral("PDV"), "pdv novo", 0100755}, c.entrada});
        resumo = QCryptographicHash::hash(pacote, QCryptographicHash::Sha256).toHex();
        // The quotation marks are part of the search, so "Ajuda" is not satisfied by a message
        // that only quotes Ajuda/manual.pdf.
        esperaRecusa({QStringLiteral("recusado"), u'"' + c.citado + u'"'});
        EXPECT_EQ(arquivos(), antes);
        EXPECT_TRUE(QFileInfo(pasta.file(QStringLiteral("backup"))).isDir());
        EXPECT_TRUE(dtVersao().isEmpty());
    }
}

// The modes a package records are never kept: programs, ELF files and entries marked executable
// get 0755, everything else 0644.
TEST_F(AtualizaTest, InstalledModes_AreTheUpdatersNeverThePackages)
{
    // The literal is split because a hex escape takes in every hex digit after it, and the E of
    // ELF is one. The length 4 leaves out the closing null; with the zeros the file has 64 bytes.
    const QByteArray elf = QByteArray("\x7f" "ELF", 4) + QByteArray(60, '\0');
    // Each row isolates one reason. Ridadaroda and PreVenda have no execute bit and get 0755 by
    // name, the library by its first bytes, the script by its own execute bit. The report loses
    // the write bits of 0666, and the schema gains read rights although its recorded mode has
    // none.
    const struct {
        EntradaZip entrada;
        int modo;
    } casos[] = {
        {{QStringLiteral("PDV"), "pdv novo", 0100777}, 0755},
        {{QStringLiteral("Ridadaroda"), "ridadaroda novo", 0100600}, 0755},
        {{QStringLiteral("PreVenda"), "prevenda", 0100666}, 0755},
        {{QStringLiteral("lib/libfiscal.so.1"), elf, 0100666}, 0755},
        {{QStringLiteral("scripts/limpa.sh"), "#!/bin/sh\n", 0100700}, 0755},
        {{QStringLiteral("Relatorio/Vendas.fr3"), "relatorio novo", 0100666}, 0644},
        {{QStringLiteral("Schemas/nfe.xsd"), "<xs/>", 0100000}, 0644},
    };
    std::vector<EntradaZip> entradas;
    for (const auto &c : casos)
        entradas.push_back(c.entrada);
    // All the entries go into one package, so the modes are decided per file and not per archive.
    pacote = criaZip(zips.file(QStringLiteral("modos.zip")), entradas);
    prepara(QString(), enderecoPacote());
    dialogs.expectInformation(QStringLiteral("Download Finalizado, reinicie o sistema!"));
    tela->cxButton1Click();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.entrada.nome.toStdString());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(pasta.file(c.entrada.nome)).constData(), &st), 0);
        // The mask keeps the permission bits along with setuid, setgid and sticky, and drops the
        // file type, so a special bit left set would fail too.
        EXPECT_EQ(int(st.st_mode & 07777), c.modo) << std::oct << (st.st_mode & 07777);
    }
}

TEST(PacoteAtualizacao, EntryNames_StayInsideTheFolder)
{
    // Any ".." part is refused, even in a/b/../c.txt, which would resolve to a place inside the
    // folder. A leading "./" is accepted, but "." alone and an empty name are not, since they name
    // no file.
    const std::pair<const char *, bool> casos[] = {
        {"PDV", true}, {"Relatorio/Vendas.fr3", true}, {"./PDV", true}, {"a/b/../c.txt", false},
        {"../PDV", false}, {"a/../../PDV", false}, {"/etc/passwd", false}, {"..\\PDV", false},
        {"C:\\Windows\\x.dll", false}, {"", false}, {"..", false}, {".", false},
    };
    for (const auto &[nome, seguro] : casos) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(PacoteAtualizacao::nomeSeguro(QString::fromUtf8(nome)), seguro);
    }
}

} // namespace
} // namespace upgradetest
