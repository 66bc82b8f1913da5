// The product screen's barcode lookup: the EanPictures description service, then Cosmos with the
// company's token, and the product pictures kept once per barcode in the "imgProdutos" folder.
#include "registry/CadProduto.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/net/HttpClient.h"
#include "platform/security/SecretStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>

namespace registry {

using base::Currency;
using core::campo;

namespace {

// Fills the product row from a barcode by asking two web services in turn. btnConsultaGtinClick
// checks the digits and tries consultaEanPictures; only when that finds no name does it require a
// token and call consultaCosmos, which hands the JSON to preencheCosmos and, for the picture, to
// baixaImagem. Both paths call poeEmEdicao before touching a field, so a lookup that finds nothing
// leaves the row's state alone. The results stay in the row being edited and in imagem; saving
// them is left to the screen.
const char kCaption[] = "Cadastro de Produtos";

// Where the two services are: settings of the computer in Consultas.ini, section [GTIN]
// (EANPICTURES, COSMOS, COSMOS_SITE, and CA_COSMOS for a certificate authority to trust besides
// the system's).
struct ServicosGtin {
    // servicosGtin fills this by position, so the order of the members must match the order of its
    // return list.
    QString eanPictures, cosmos, siteCosmos, caCosmos;
};

ServicosGtin servicosGtin()
{
    // The file is read on each call, so a changed address applies to the next lookup without
    // restarting the program.
    const base::IniFile ini(base::pathJoin(base::programFolder(), QStringLiteral("Consultas.ini")));
    const QString s = QStringLiteral("GTIN");
    return {ini.readString(s, QStringLiteral("EANPICTURES"), QStringLiteral("http://www.eanpictures.com.br:9000")),
            ini.readString(s, QStringLiteral("COSMOS"), QStringLiteral("https://api.cosmos.bluesoft.com.br")),
            ini.readString(s, QStringLiteral("COSMOS_SITE"), QStringLiteral("https://cosmos.bluesoft.com.br/")),
            ini.readString(s, QStringLiteral("CA_COSMOS"), {})};
}

void aviso(const QString &texto) { ui::dialogs().warning(texto, QString::fromUtf8(kCaption)); }
void informa(const QString &texto) { ui::dialogs().information(texto, QString::fromUtf8(kCaption)); }

// A money text of the service ("R$ 1.299,90") as an amount; 0 when unreadable.
Currency precoDoTexto(QString texto)
{
    texto.remove(QRegularExpression(QStringLiteral("r\\$"), QRegularExpression::CaseInsensitiveOption));
    texto.remove(QRegularExpression(QStringLiteral("\\s")));
    // Thousands dots must go before the comma becomes the decimal dot; in the other order the
    // decimal mark would be removed too. "R$ 1.299,90" becomes "1.299,90", then "1299,90", then
    // "1299.90".
    texto.remove(u'.');
    texto.replace(u',', u'.');
    bool ok = false;
    const double v = texto.toDouble(&ok);
    return ok ? Currency::fromDouble(v) : Currency();
}

// A number that may come as a JSON number or as text ("500", "0.5" or "0,5"); 0 when neither.
double numero(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    // Text with a dot is tried first and the comma form only after that fails. A value that is
    // neither number nor text gives an empty string here, fails both attempts and ends as 0.
    double d = v.toString().trimmed().toDouble(&ok);
    if (!ok)
        d = v.toString().trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? d : 0;
}

// Whether the picture's file carries transparency: a PNG of colour type 6 or 4, or one with a
// transparency chunk.
bool pngTransparente(const QByteArray &bytes)
{
    // The colour type is the 26th byte: 8 of signature, 4 of chunk length, 4 of chunk name, 4 each
    // of width and height, and 1 of bit depth come before it. Shorter data is refused so that
    // index 25 exists.
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.size() < 26)
        return false;
    const char tipoCor = bytes.at(25);
    return tipoCor == 6 || tipoCor == 4 || bytes.contains("tRNS");
}

} // namespace

QString TFrmCadProduto::pastaImagens()
{
    const QString pasta = base::pathJoin(base::programFolder(), QStringLiteral("imgProdutos"));
    QDir().mkpath(pasta);
    return pasta;
}

void TFrmCadProduto::poeEmEdicao()
{
    // A row already in edit or insert is left as it is, so values typed before the lookup stay in
    // the same pending edit.
    if (!editando())
        qryProdutos.edit();
}

QString TFrmCadProduto::tokenCosmos()
{
    // Stays empty when the company has no row or no token, which btnConsultaGtinClick takes as
    // "not configured".
    QString token;
    core::consulta(m_dados.Conexao, QStringLiteral("select TOKEN_COSMOS from EMPRESA where CODIGO = :id"),
                   {{QStringLiteral("id"), m_dados.idEmpresa}}, [&](db::Query &q) {
                       if (!q.isEmpty())
                           token = security::readSecret(q.field(0).asString());
                   });
    return token.trimmed();
}

void TFrmCadProduto::btnConsultaGtinClick()
{
    const QString gtin = texto("CODBARRA").trimmed();
    for (QChar ch : gtin)
        if (ch < u'0' || ch > u'9') {
            aviso(QStringLiteral("Digite um código de barras apenas com dígitos numéricos."));
            return;
        }
    bool achou = consultaEanPictures(gtin);
    if (!achou) {
        // The token is checked only after the first service fails, so a company without one can
        // still use EanPictures.
        if (tokenCosmos().isEmpty()) {
            aviso(QStringLiteral("Não encontramos dados na EanPictures e o token da Cosmos não está configurado.\n"
                                 "Configure o token em: Configurações » Empresa » (Aba API de Serviços)."));
            return;
        }
        achou = consultaCosmos(gtin);
    }
    if (!achou)
        informa(QStringLiteral("Não encontramos dados para este GTIN nas fontes consultadas."));
}

bool TFrmCadProduto::consultaEanPictures(const QString &gtin)
{
    const ServicosGtin servicos = servicosGtin();
    QJsonObject json;
    net::HttpClient http;
    http.options().connectTimeoutMs = 5000;
    http.options().timeoutMs = 5000;
    try {
        net::Request pedido("GET", servicos.eanPictures + QStringLiteral("/api/desc/") + gtin);
        pedido.setHeader("User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko)");
        pedido.setHeader("Content-Type", "multipart/form-data");
        const net::Response r = http.send(pedido);
        if (r.status != 200 || r.body.trimmed().isEmpty())
            return false;
        // A body that is not a JSON object yields an empty object, so the name below is blank and
        // the lookup counts as not found.
        json = QJsonDocument::fromJson(r.body).object();
    } catch (const base::Error &) {
        // The service is only a first try: any failure goes on to Cosmos.
        return false;
    }
    const QString nome = json.value(QStringLiteral("Nome")).toString();
    if (nome.trimmed().isEmpty())
        return false;
    poeEmEdicao();
    // The description is cut to 100 characters before it reaches the field.
    campo(qryProdutos, "DESCRICAO").setAsString(nome.left(100));
    campo(qryProdutos, "NCM").setAsString(json.value(QStringLiteral("Ncm")).toString());
    campo(qryProdutos, "CEST").setAsString(json.value(QStringLiteral("Cest_Codigo")).toString());
    const QString arquivo = base::pathJoin(pastaImagens(), gtin + QStringLiteral(".png"));
    try {
        const net::Response r = http.send(net::Request("GET", servicos.eanPictures + QStringLiteral("/api/gtin/") + gtin));
        // A bad status or empty body is turned into the same exception as a network failure, so
        // one handler covers them all.
        if (r.status != 200 || r.body.isEmpty())
            throw base::Error(QStringLiteral("sem imagem"));
        base::writeFileAtomically(arquivo, r.body);
        imagem = QImage::fromData(r.body, "PNG");
    } catch (const base::Error &) {
        // Leaves no file under this barcode after a failure, since baixaImagem would take it for
        // the stored picture. The lookup still succeeds, because the texts were already filled in.
        QFile::remove(arquivo);
        informa(QStringLiteral("Não foi possivel baixar a Imagem do Produto !"));
    }
    return true;
}

bool TFrmCadProduto::consultaCosmos(const QString &gtin)
{
    const ServicosGtin servicos = servicosGtin();
    const QString token = tokenCosmos();
    net::HttpClient http;
    http.options().connectTimeoutMs = 4000;
    http.options().timeoutMs = 8000;
    http.options().caFile = servicos.caCosmos;
    http.addSecret(token);
    net::Response r;
    try {
        net::Request pedido("GET", servicos.cosmos + QStringLiteral("/gtins/") + gtin + QStringLiteral(".json"));
        pedido.setHeader("X-Cosmos-Token", token.toUtf8());
        pedido.setHeader("Content-Type", "application/json;charset=UTF-8");
        pedido.setHeader("Accept", "application/json");
        pedido.setHeader("User-Agent", "Cosmos-API-Request");
        r = http.send(pedido);
    } catch (const base::Error &e) {
        aviso(QStringLiteral("Erro na consulta à Cosmos: ") + e.message());
        return false;
    }
    // 401 and 404 are tested before the general failure because each has its own message for the
    // user.
    if (r.status == 401) {
        aviso(QStringLiteral("Cosmos retornou 401 (Sem autorização). Verifique se o token está correto/ativo."));
        return false;
    }
    if (r.status == 404) {
        informa(QStringLiteral("Produto não encontrado na Cosmos para esse GTIN."));
        return false;
    }
    if (!r.ok()) {
        aviso(QStringLiteral("Erro na Cosmos (%1): %2").arg(r.status).arg(QString::fromUtf8(r.reason)));
        return false;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    // Valid JSON that is not an object, such as a list, counts as nothing found and leaves the row
    // untouched.
    if (!doc.isObject())
        return false;
    preencheCosmos(doc.object(), gtin, token);
    return true;
}

void TFrmCadProduto::preencheCosmos(const QJsonObject &json, const QString &gtin, const QString &token)
{
    poeEmEdicao();
    // Each text is replaced only when the reply carries its key in the expected form; otherwise
    // the row keeps what it had.
    if (json.contains(QStringLiteral("description")))
        campo(qryProdutos, "DESCRICAO").setAsString(json.value(QStringLiteral("description")).toString().left(100));
    if (json.value(QStringLiteral("ncm")).isObject())
        campo(qryProdutos, "NCM").setAsString(json.value(QStringLiteral("ncm")).toObject().value(QStringLiteral("code")).toString());
    if (json.value(QStringLiteral("cest")).isObject())
        campo(qryProdutos, "CEST").setAsString(json.value(QStringLiteral("cest")).toObject().value(QStringLiteral("code")).toString());
    if (json.contains(QStringLiteral("net_weight")))
        campo(qryProdutos, "PESO").setAsCurrency(Currency::fromDouble(numero(json.value(QStringLiteral("net_weight"))) / 1000.0));
    if (json.contains(QStringLiteral("price"))) {
        const QJsonValue p = json.value(QStringLiteral("price"));
        const Currency preco = p.isDouble() ? Currency::fromDouble(p.toDouble()) : precoDoTexto(p.toString());
        // A price that is zero or unreadable does not overwrite the sale price already in the row.
        if (preco > Currency())
            campo(qryProdutos, "PR_VENDA").setAsCurrency(preco);
    }
    for (const char *alternativa : {"avg_price", "max_price"})
        if (campo(qryProdutos, "PR_VENDA").asCurrency() == Currency() && json.contains(QLatin1String(alternativa))) {
            campo(qryProdutos, "PR_VENDA").setAsCurrency(Currency::fromDouble(numero(json.value(QLatin1String(alternativa)))));
            break;
        }
    const QString miniatura = json.value(QStringLiteral("thumbnail")).toString();
    if (!miniatura.isEmpty())
        for (const QString &endereco : {miniatura + QStringLiteral(".jpg"), miniatura + QStringLiteral(".png"), miniatura})
            if (!baixaImagem(endereco, gtin, token).isEmpty())
                break;
}

QString TFrmCadProduto::baixaImagem(const QString &endereco, const QString &gtin, const QString &token)
{
    const QString pasta = pastaImagens();
    // A picture already stored for this barcode is used without any request, the .jpg before the
    // .png.
    for (const char *extensao : {".jpg", ".png"}) {
        const QString guardada = base::pathJoin(pasta, gtin + QLatin1String(extensao));
        if (QFileInfo::exists(guardada)) {
            imagem = QImage(guardada);
            return guardada;
        }
    }
    const ServicosGtin servicos = servicosGtin();
    net::HttpClient http;
    http.options().connectTimeoutMs = 4000;
    http.options().timeoutMs = 8000;
    http.options().followRedirects = true;
    http.options().caFile = servicos.caCosmos;
    http.addSecret(token);
    net::Request pedido("GET", endereco);
    pedido.setHeader("User-Agent", "Cosmos-API-Request");
    pedido.setHeader("Accept", "image/jpeg,image/png;q=0.9,*/*;q=0.1");
    // Asks for the body without compression, so the bytes received are the image file itself, as
    // the decoding and the PNG test need.
    pedido.setHeader("Accept-Encoding", "identity");
    const QString hostCosmos = QUrl(servicos.cosmos).host().toLower();
    if (!token.isEmpty() && !hostCosmos.isEmpty() && endereco.toLower().contains(hostCosmos)) {
        pedido.setHeader("X-Cosmos-Token", token.toUtf8());
        pedido.setHeader("Referer", servicos.siteCosmos.toUtf8());
    }
    QByteArray corpo;
    try {
        net::Response r = http.send(pedido);
        if (r.header("Content-Type").toLower().contains("image/webp")) {
            pedido.setHeader("Accept", "image/jpeg,image/png;q=0.9");
            r = http.send(pedido);
        }
        if (!r.ok())
            return {};
        corpo = r.body;
    } catch (const base::Error &) {
        // The caller tries its next address.
        return {};
    }
    // Decoding decides whether the body is a picture, so an error page sent with a success status
    // is refused here.
    QImage origem = QImage::fromData(corpo);
    if (origem.isNull())
        return {};
    // The previous picture is dropped from the box and the row only now, once the new one has
    // decoded; a failed download leaves both alone.
    imagem = QImage();
    poeEmEdicao();
    campo(qryProdutos, "FOTO").clear();
    QSize tamanho = origem.size();
    // Only larger pictures are scaled, so the longer side becomes 600: 1200 x 800 turns into 600 x
    // 400, while 500 x 300 keeps its size.
    if (std::max(tamanho.width(), tamanho.height()) > 600)
        tamanho.scale(600, 600, Qt::KeepAspectRatio);
    QImage bitmap(tamanho, QImage::Format_RGB888);
    // A new QImage has undefined contents and this format has no alpha, so the white fill is what
    // shows through the transparent parts of the source.
    bitmap.fill(Qt::white);
    {
        // The inner block ends the painter before the bitmap is written to disk and shared with
        // imagem.
        QPainter p(&bitmap);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), tamanho), origem);
    }
    // Transparency is judged from the downloaded bytes because the redrawn bitmap no longer has
    // any; the answer picks both the extension and the encoder.
    const bool png = pngTransparente(corpo);
    const QString arquivo = base::pathJoin(pasta, gtin + (png ? QStringLiteral(".png") : QStringLiteral(".jpg")));
    QImageWriter escritor(arquivo, png ? "png" : "jpeg");
    if (png) {
        escritor.setCompression(6);
    } else {
        escritor.setQuality(85);
        escritor.setProgressiveScanWrite(true);
    }
    // An empty path tells preencheCosmos to try the next address; the box receives the picture
    // only after the file has been written.
    if (!escritor.write(bitmap))
        return {};
    imagem = bitmap;
    return arquivo;
}

} // namespace registry
