// The product screen's barcode lookup against servers of the tests' own on 127.0.0.1 speaking
// HTTP (EanPictures) and HTTPS with a certificate the test trusts (Cosmos): what each answer fills,
// the messages, the pictures stored in imgProdutos (sizes and formats read back from the files),
// and the requests made, from the servers' logs.
#include "ProdutoFixture.h"

#include "registry/CadProduto.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/base/Paths.h"
#include "platform/security/SecretStore.h"
#include "support/Artifacts.h"
#include "support/HttpTestServer.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

using namespace registry;
using base::Currency;
using core::campo;
using testsupport::HttpReply;
using testsupport::RecordedRequest;

namespace registrytest {
namespace {

// Barcode of the test product; it also forms the request paths on both servers and the name of the
// stored picture file.
const char kGtin[] = "7891000100103";

// Builds picture bytes in memory, a PNG with an alpha channel or an opaque JPEG, as JPEG can't
// hold transparency. One opaque black pixel in the corner keeps the transparent picture from being
// entirely clear.
QByteArray imagem(int largura, int altura, bool transparente)
{
    QImage img(largura, altura, transparente ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    img.fill(transparente ? QColor(0, 0, 255, 0) : QColor(200, 30, 30));
    img.setPixelColor(0, 0, QColor(0, 0, 0));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, transparente ? "PNG" : "JPEG");
    return bytes;
}

// Gives each test an opened product 30 and two local servers, whose addresses the lookup gets
// through Consultas.ini. A test sets the servers' answers, scripts the dialogs it expects, calls
// btnConsultaGtinClick and then checks the fields, the files and the request logs. The screen is
// the last member, so it is destroyed before the servers.
class CadProdutoGtin : public ProdutoTest {
protected:
    void SetUp() override
    {
        // The base setup must run first, since the folder and the database used below belong to
        // it.
        ProdutoTest::SetUp();
        testsupport::TlsSettings tls;
        tls.server = testsupport::TestCertificate::create(QStringLiteral("127.0.0.1"));
        const QString ca = tls.server.writePem(pasta.path(), QStringLiteral("cosmos"));
        cosmos = std::make_unique<testsupport::HttpTestServer>(tls);
        QFile ini(base::pathJoin(base::programFolder(), QStringLiteral("Consultas.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // All three values go into one arg call, which replaces the markers in a single pass, so a
        // percent sign inside an address or path can't be taken for a later marker.
        ini.write(QStringLiteral("[GTIN]\nEANPICTURES=%1\nCOSMOS=%2\nCA_COSMOS=%3\n")
                      .arg(ean.baseUrl(), cosmos->baseUrl(), ca)
                      .toUtf8());
        // Closing writes out what is still buffered, so the settings are complete on disk before
        // the screen is created.
        ini.close();
        produto(30, QStringLiteral("PRODUTO SEM DADOS"), {{"CODBARRA", QString::fromLatin1(kGtin)}, {"PR_VENDA", "0"}});
        tela = std::make_unique<TFrmCadProduto>(*dados);
        tela->abre(30);
        tela->FormShow();
    }
    // Stores the token for company 1 in its protected form, through protectSecret; an empty token
    // skips the protection and stands for a company without one.
    void token(const QString &t)
    {
        executa(QStringLiteral("update EMPRESA set TOKEN_COSMOS = :T where CODIGO = 1"),
                {{QStringLiteral("T"), t.isEmpty() ? QString() : security::protectSecret(t)}});
    }
    // Gives the field of the open product record by reference, so a test can both read what the
    // lookup filled in and set a value beforehand without saving.
    db::Field &f(const char *nome) { return campo(tela->qryProdutos, nome); }
    // Pictures are named after the barcode, for example imgProdutos/7891000100103.png under the
    // program folder.
    QString arquivo(const char *extensao) const
    {
        return base::pathJoin(base::programFolder(), QStringLiteral("imgProdutos"), QString::fromLatin1(kGtin) + QLatin1String(extensao));
    }
    // Cosmos answers `json` for the barcode, and the thumbnail's addresses from `imagens`.
    void respostaCosmos(const QByteArray &json, const QMap<QByteArray, QByteArray> &imagens = {})
    {
        // The handler runs after this function has returned, so it captures both arguments by
        // value.
        cosmos->setHandler([json, imagens](const RecordedRequest &r) {
            if (r.path() == QByteArray("/gtins/") + kGtin + ".json")
                return HttpReply::json(200, json);
            if (imagens.contains(r.path())) {
                HttpReply h = HttpReply::text(200, imagens.value(r.path()));
                // Every picture is announced as image/png, even the JPEG at /img/b.jpg, which is
                // still expected in a .jpg file.
                h.headers = {{"Content-Type", "image/png"}};
                return h;
            }
            // Any other path gets 404, which is what sends the lookup from /img/a.jpg on to
            // /img/a.png in the thumbnail test.
            return HttpReply::text(404, "nao");
        });
    }

    testsupport::HttpTestServer ean;
    std::unique_ptr<testsupport::HttpTestServer> cosmos;
    std::unique_ptr<TFrmCadProduto> tela;
};

TEST_F(CadProdutoGtin, Letters_AreRefusedWithoutARequest)
{
    // The code still has 13 characters, with a letter in sixth place, so the refusal is about the
    // letter and not the length. It must come before either server is contacted.
    f("CODBARRA").setAsString(QStringLiteral("78910A0100103"));
    dialogos->expectWarning(QStringLiteral("Digite um código de barras apenas com dígitos numéricos."));
    tela->btnConsultaGtinClick();
    EXPECT_TRUE(ean.requests().isEmpty());
    EXPECT_TRUE(cosmos->requests().isEmpty());
}

TEST_F(CadProdutoGtin, EanPictures_FillsDescriptionNcmCestAndStoresThePicture)
{
    const QByteArray png = imagem(40, 30, true);
    ean.setHandler([png](const RecordedRequest &r) {
        if (r.path() == QByteArray("/api/desc/") + kGtin)
            return HttpReply::json(200, R"({"Nome":"CAFE TORRADO E MOIDO 500G","Ncm":"09012100","Cest_Codigo":"1709600"})");
        // Whatever isn't the description request gets the picture; the path check below makes sure
        // that the second request really was the picture's address.
        return HttpReply::text(200, png);
    });
    // A token is set although Cosmos must stay unasked: its empty log then shows that the product
    // had been found, not that the token was lacking.
    token(QStringLiteral("segredo"));
    tela->btnConsultaGtinClick();
    EXPECT_EQ(f("DESCRICAO").asString(), QStringLiteral("CAFE TORRADO E MOIDO 500G"));
    EXPECT_EQ(f("NCM").asString(), QStringLiteral("09012100"));
    EXPECT_EQ(f("CEST").asString(), QStringLiteral("1709600"));
    ASSERT_EQ(ean.requests().size(), 2);
    EXPECT_EQ(ean.requests().at(1).path(), QByteArray("/api/gtin/") + kGtin);
    QFile guardado(arquivo(".png"));
    ASSERT_TRUE(guardado.open(QIODevice::ReadOnly));
    // This 40 x 30 picture is stored byte for byte, without being encoded again.
    EXPECT_EQ(guardado.readAll(), png);
    EXPECT_EQ(tela->imagem.size(), QSize(40, 30));
    EXPECT_TRUE(cosmos->requests().isEmpty()) << "found: Cosmos is not asked";
}

TEST_F(CadProdutoGtin, EanPictures_APictureThatFailsIsSaidAndLeavesNoFile)
{
    // The description succeeds and the picture fails with 500, so the fields must be filled all
    // the same. The answer carries no Cest_Codigo, which leaves CEST empty.
    ean.setHandler([](const RecordedRequest &r) {
        if (r.path().startsWith("/api/desc/"))
            return HttpReply::json(200, R"({"Nome":"CAFE","Ncm":"09012100"})");
        return HttpReply::text(500, "falhou");
    });
    dialogos->expectInformation(QStringLiteral("Não foi possivel baixar a Imagem do Produto !"));
    tela->btnConsultaGtinClick();
    EXPECT_EQ(f("DESCRICAO").asString(), QStringLiteral("CAFE"));
    EXPECT_EQ(f("CEST").asString(), QString());
    EXPECT_FALSE(QFile::exists(arquivo(".png")));
}

TEST_F(CadProdutoGtin, NoToken_WarnsAndAsksNoCosmos)
{
    token({});
    dialogos->expectWarning(QStringLiteral("o token da Cosmos não está configurado.\nConfigure o token em: Configurações » Empresa » "
                                           "(Aba API de Serviços)."));
    tela->btnConsultaGtinClick();
    // EanPictures has no product to give here, so it gets the description request alone and none
    // for a picture; the lookup then stops at the missing token.
    EXPECT_EQ(ean.requests().size(), 1);
    EXPECT_TRUE(cosmos->requests().isEmpty());
}

// Runs three lookups, each with one queued Cosmos answer. After the message for that status, the
// same closing information follows in each case, so the dialogs are scripted in that order.
TEST_F(CadProdutoGtin, Cosmos_ErrorAnswersAndTheirMessages)
{
    token(QStringLiteral("tok-123"));
    cosmos->enqueue(HttpReply::json(401, "{}"));
    dialogos->expectWarning(QStringLiteral("Cosmos retornou 401 (Sem autorização). Verifique se o token está correto/ativo."));
    dialogos->expectInformation(QStringLiteral("Não encontramos dados para este GTIN nas fontes consultadas."));
    tela->btnConsultaGtinClick();
    cosmos->enqueue(HttpReply::json(404, "{}"));
    dialogos->expectInformation(QStringLiteral("Produto não encontrado na Cosmos para esse GTIN."));
    dialogos->expectInformation(QStringLiteral("Não encontramos dados para este GTIN nas fontes consultadas."));
    tela->btnConsultaGtinClick();
    cosmos->enqueue(HttpReply::json(500, "{}"));
    dialogos->expectWarning(QStringLiteral("Erro na Cosmos (500)"));
    dialogos->expectInformation(QStringLiteral("Não encontramos dados para este GTIN nas fontes consultadas."));
    tela->btnConsultaGtinClick();

    // The request as the service expects it, over TLS 1.2 or later.
    const RecordedRequest r = cosmos->lastRequest();
    EXPECT_EQ(r.path(), QByteArray("/gtins/") + kGtin + ".json");
    EXPECT_EQ(r.header("X-Cosmos-Token"), "tok-123");
    EXPECT_EQ(r.header("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_EQ(r.header("Accept"), "application/json");
    EXPECT_EQ(r.header("User-Agent"), "Cosmos-API-Request");
    EXPECT_TRUE(r.tlsVersion.startsWith(QStringLiteral("TLSv1.")));
    // One request per lookup: EanPictures is asked first each time, and as it finds nothing no
    // picture is requested.
    EXPECT_EQ(ean.requests().size(), 3);
}

TEST_F(CadProdutoGtin, Cosmos_FillsTheFieldsFromItsAnswer)
{
    token(QStringLiteral("tok-123"));
    // One Cosmos answer with the sale price and weight it must give, both written as text with a
    // decimal comma.
    struct Caso {
        const char *nome;
        QByteArray json;
        const char *venda;
        const char *peso;
    };
    // The price comes from price, then avg_price, then max_price. R$ 1.299,90 is read as 1299,9;
    // 12.5 wins over the maximum of 20; R$ 0,00 counts as no price, so 20 is taken. The weight
    // arrives in thousandths, as a number or as text: 500 gives 0,5, "1200" gives 1,2, and text
    // that is no number gives 0.
    const Caso casos[] = {
        {"money text", R"({"description":"TV 50","ncm":{"code":"85287200"},"cest":{"code":"2105100"},"net_weight":500,"price":"R$ 1.299,90"})",
         "1299,9", "0,5"},
        {"average price when no price", R"({"description":"TV 50","avg_price":12.5,"max_price":20,"net_weight":"1200"})", "12,5", "1,2"},
        {"maximum price when no average", R"({"description":"TV 50","price":"R$ 0,00","max_price":20,"net_weight":"abc"})", "20", "0"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        respostaCosmos(k.json);
        // The price goes back to zero before each case, so that the value checked can't be left
        // over from the previous answer.
        f("PR_VENDA").setAsCurrency(Currency());
        tela->btnConsultaGtinClick();
        EXPECT_EQ(f("DESCRICAO").asString(), QStringLiteral("TV 50"));
        EXPECT_EQ(f("PR_VENDA").asCurrency(), Currency::fromString(QString::fromLatin1(k.venda)));
        EXPECT_EQ(f("PESO").asCurrency(), Currency::fromString(QString::fromLatin1(k.peso)));
    }
    // The NCM came with the first case alone; the later answers have none and must leave the field
    // as it was.
    EXPECT_EQ(f("NCM").asString(), QStringLiteral("85287200"));
}

TEST_F(CadProdutoGtin, Cosmos_ThumbnailsAreShrunkAndStoredOnceInTheirFormat)
{
    token(QStringLiteral("tok-123"));
    const QByteArray transparente = imagem(1200, 800, true);
    // The thumbnail address has no extension. The lookup adds .jpg and then .png, and this picture
    // exists just under the second one.
    respostaCosmos(QByteArray(R"({"description":"X","thumbnail":")") + cosmos->baseUrl().toUtf8() + R"(/img/a"})",
                   {{"/img/a.png", transparente}});
    tela->btnConsultaGtinClick();
    QImageReader png(arquivo(".png"));
    EXPECT_EQ(png.format(), "png");
    // The 1200 x 800 picture is halved to 600 x 400, which keeps its proportions.
    EXPECT_EQ(png.size(), QSize(600, 400));
    EXPECT_EQ(tela->imagem.size(), QSize(600, 400));
    testsupport::guardaArquivoArtefato(QStringLiteral("gtin/miniatura-transparente.png"), arquivo(".png"));
    // The log is in order of arrival: entry 0 is the product data, 1 the failed .jpg address and 2
    // the .png that was found.
    const QList<RecordedRequest> pedidos = cosmos->requests();
    ASSERT_GE(pedidos.size(), 3) << "the .jpg address first, then the .png one";
    EXPECT_EQ(pedidos.at(1).path(), "/img/a.jpg");
    EXPECT_EQ(pedidos.at(2).header("X-Cosmos-Token"), "tok-123") << "the token goes only to the service's own host";
    EXPECT_EQ(pedidos.at(2).header("Accept"), "image/jpeg,image/png;q=0.9,*/*;q=0.1");

    // A second lookup shows the stored file: no picture is asked for again.
    const qsizetype antes = cosmos->requests().size();
    tela->btnConsultaGtinClick();
    EXPECT_EQ(cosmos->requests().size(), antes + 1) << "only the product's data";
    EXPECT_EQ(tela->imagem.size(), QSize(600, 400));

    // An opaque JPEG keeps its size and is stored as .jpg.
    QFile::remove(arquivo(".png"));
    respostaCosmos(QByteArray(R"({"description":"X","thumbnail":")") + cosmos->baseUrl().toUtf8() + R"(/img/b"})",
                   {{"/img/b.jpg", imagem(300, 300, false)}});
    tela->btnConsultaGtinClick();
    QImageReader jpg(arquivo(".jpg"));
    EXPECT_EQ(jpg.format(), "jpeg");
    EXPECT_EQ(jpg.size(), QSize(300, 300));
    testsupport::guardaArquivoArtefato(QStringLiteral("gtin/miniatura-opaca.jpg"), arquivo(".jpg"));
}

} // namespace
} // namespace registrytest
