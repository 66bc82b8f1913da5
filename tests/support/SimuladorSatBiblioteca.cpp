// A SAT device in a shared library with the published functions of the SAT device library (cdecl): it
// checks the activation code and the application's signature, checks the sale data's layout,
// issues CF-e with their 44-digit keys, cancels the last one, and can be told to fail. Tests drive
// it through the SimuladorSat_* functions (tests/support/SimuladorSat.h).
#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <cmath>
#include <mutex>
#include <string>

// Acts as the device behind the exported functions, whose text answers start with the session
// number and, unless a test forces another text, a five-digit code. The device's state is one
// global Estado guarded by g_mutex. A sale takes the lock, lets recusa answer first, is converted
// to UTF-8, read flat into a Venda and checked against the rejection rules; only then is its XML
// built and signed and the state advanced. Cancellation follows the same path and depends on what
// the last sale left in the state. Returned pointers refer to a per-thread buffer that the
// thread's next answer overwrites.
#define SAT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The default values describe a freshly started device, and SimuladorSat_Reiniciar returns to them
// by assigning a new Estado. Read and change it only with g_mutex held.
struct Estado {
    QByteArray codigoAtivacao = "12345678";
    QByteArray signAC; // empty: any signature is accepted
    QByteArray cnpjEmitente; // empty: any issuer; set: the CNPJ the device was activated for
    QByteArray falha;   // answer after the session number for the next calls; empty: none
    QString serie = QStringLiteral("900004019");
    int cUF = 35;
    // One counter serves sales and cancellations: a sale numbered 1 and then cancelled leaves it
    // at 2.
    int ultimoNumero = 0;
    QDateTime agora = QDateTime(QDate(2026, 12, 18), QTime(10, 30, 0));
    bool bloqueado = false;
    // Empty means there is nothing to cancel, either because no sale was issued yet or because the
    // last one was already cancelled.
    QString ultimaChave; // "CFe" + 44 digits of the last sale issued
    QByteArray ultimoCFe;
    QString ultimoCpfCnpj;
    QString ultimoTotal;
    QString ultimoEmitente; // CNPJ and IE of the last sale's issuer
    QString ultimaIE;
    QByteArray ultimaRede; // the last network configuration accepted, as received
    // Answers in the order given, each cut to 80 characters with its session number in front.
    // ConsultarNumeroSessao searches it and ExtrairLogs returns it whole.
    QStringList log;
};

std::mutex g_mutex;
Estado g_estado;
// Being per thread, the text behind a returned pointer is not disturbed by calls from other
// threads, only by the next answer in the same one.
thread_local std::string g_resposta;

// Callers must hold g_mutex, since the answer is also added to the shared log. The text goes out
// as UTF-8.
const char *responde(int sessao, const QString &resto)
{
    g_resposta = (QString::number(sessao) + u'|' + resto).toStdString();
    g_estado.log << QString::fromStdString(g_resposta).left(80);
    return g_resposta.c_str();
}

// The answer the test asked for, or an activation-code refusal (code base + 1), or nothing.
const char *recusa(int sessao, int base, const char *codigo)
{
    // A forced failure comes before the activation code check, so it is given even to a caller
    // with the wrong code.
    if (!g_estado.falha.isEmpty())
        return responde(sessao, QString::fromUtf8(g_estado.falha));
    // A null codigo skips the check, for calls that carry no code or that set it themselves. With
    // base 6000 a wrong code is answered as 06001.
    if (codigo && QByteArray(codigo) != g_estado.codigoAtivacao)
        return responde(sessao, QStringLiteral("%1|Código de ativação inválido||").arg(base + 1, 5, 10, QChar(u'0')));
    return nullptr;
}

// The device takes the data in UTF-8 or in the Windows code page the driver may be set to
// (its accented letters are Latin-1's); the XML it returns is always UTF-8.
QByteArray emUtf8(const char *dados)
{
    // A null pointer is read as empty text.
    const QByteArray bytes(dados ? dados : "");
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Decoding has to finish into texto before hasError is asked, because the decoder's call
    // returns a lazy object. In Latin-1 the word São has the byte E3 followed by a plain letter,
    // which is invalid UTF-8, so the whole text is then read again as Latin-1.
    const QString texto = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes).toUtf8() : texto.toUtf8();
}

// Multiplies the digits from right to left by 2, 3 and so on up to 9, then starts again at 2. The
// sum's remainder by 11 gives the digit: 0 for a remainder of 0 or 1, otherwise 11 minus it. For
// "123" the sum is 6 + 6 + 4 = 16, the remainder 5 and the digit 6. It serves both the CNPJ check
// digits and the last digit of the CF-e key.
int digitoModulo11(const QString &digitos)
{
    int soma = 0;
    int peso = 2;
    for (int i = digitos.size() - 1; i >= 0; --i) {
        soma += digitos.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool cnpjValido(const QString &cnpj)
{
    // The development kit's identity, which programs use against a kit device, has no check digits.
    if (cnpj == QLatin1String("11111111111111"))
        return true;
    static const QRegularExpression quatorze(QStringLiteral("^\\d{14}$"));
    // Fourteen zeros need their own test: their sum is 0, so both check digits would come out as 0
    // and match.
    if (!cnpj.contains(quatorze) || cnpj == QString(14, u'0'))
        return false;
    // The second check digit covers 13 digits, the first check digit among them.
    return digitoModulo11(cnpj.left(12)) == cnpj.at(12).digitValue()
        && digitoModulo11(cnpj.left(13)) == cnpj.at(13).digitValue();
}

// The sale data read flat: "ide/CNPJ" -> text, counts of repeated groups, the item totals.
struct Venda {
    // Keyed by the last two names of the path, so a field that repeats in several groups, such as
    // prod/qCom, keeps only its last value. What must cover all the items or payments is therefore
    // added up while reading.
    QMap<QString, QString> campos;
    QString versaoDadosEnt;
    int itens = 0;
    int pagamentos = 0;
    double totalItens = 0;
    double totalPago = 0;
    // The XML reader's message, empty when the document was well formed. The rejection rules test
    // it before anything else.
    QString erro;
};

Venda leVenda(const QByteArray &xml)
{
    Venda v;
    QXmlStreamReader r(xml);
    QStringList caminho;
    double qCom = 0, vUnCom = 0, vDesc = 0, vOutro = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            caminho << r.name().toString();
            // The version is taken only from an infCFe directly under the root element.
            if (caminho.size() == 2 && caminho.at(1) == QLatin1String("infCFe"))
                v.versaoDadosEnt = r.attributes().value(QStringLiteral("versaoDadosEnt")).toString();
            // The item's figures start from zero at each det, so a discount or surcharge missing
            // in one item is not inherited from the item before.
            if (r.name() == QLatin1String("det")) { ++v.itens; qCom = vUnCom = vDesc = vOutro = 0; }
            if (r.name() == QLatin1String("MP")) ++v.pagamentos;
        } else if (r.isEndElement()) {
            // Quantity times price is rounded to cents before the discount and surcharge are
            // applied: 1.234 at 5.99 is 7.39166, counted as 7.39, and a vDesc of 0.39 leaves 7.00.
            if (r.name() == QLatin1String("det"))
                v.totalItens += std::round((qCom * vUnCom) * 100) / 100 - vDesc + vOutro;
            caminho.removeLast();
        } else if (r.isCharacters() && !r.isWhitespace() && caminho.size() >= 3) {
            // CFe/infCFe/ide/CNPJ becomes ide/CNPJ, which keeps the CNPJ of ide, emit and dest
            // apart.
            const QString chave = caminho.mid(caminho.size() - 2).join(u'/');
            const QString t = r.text().toString().trimmed();
            v.campos[chave] = t;
            if (chave == QLatin1String("prod/qCom")) qCom = t.toDouble();
            if (chave == QLatin1String("prod/vUnCom")) vUnCom = t.toDouble();
            if (chave == QLatin1String("prod/vDesc")) vDesc = t.toDouble();
            if (chave == QLatin1String("prod/vOutro")) vOutro = t.toDouble();
            if (chave == QLatin1String("MP/vMP")) v.totalPago += t.toDouble();
        }
    }
    if (r.hasError())
        v.erro = r.errorString();
    // The subtotal's discount and surcharge apply to the sale and not to an item, so they wait for
    // the end of the reading. An absent field converts to 0.
    v.totalItens -= v.campos.value(QStringLiteral("DescAcrEntr/vDescSubtot")).toDouble();
    v.totalItens += v.campos.value(QStringLiteral("DescAcrEntr/vAcresSubtot")).toDouble();
    return v;
}

// This simulator's rejection table (06010 answers): code and message per layout rule of the
// application form of the sale data.
QString rejeicaoDaVenda(const Venda &v, const QByteArray &xml)
{
    // The root tag must be a bare CFe, with no attributes, after an optional XML declaration.
    static const QRegularExpression raiz(QStringLiteral("^\\s*(<\\?xml[^>]*>\\s*)?<CFe>"));
    static const QRegularExpression caixa(QStringLiteral("^\\d{3}$"));
    static const QRegularExpression ie(QStringLiteral("^[0-9 ]{2,14}$"));
    // The rules run in a fixed order and the first one broken gives the answer, so a sale with
    // several faults reports only the earliest. An empty result means the sale is accepted.
    if (!v.erro.isEmpty() || !QString::fromUtf8(xml).contains(raiz))
        return QStringLiteral("1999|Rejeição: Erro não identificado");
    if (v.versaoDadosEnt.isEmpty())
        return QStringLiteral("1010|Rejeição: Versão dos dados de entrada não informada");
    if (!cnpjValido(v.campos.value(QStringLiteral("ide/CNPJ"))))
        return QStringLiteral("1001|Rejeição: CNPJ da Software House inválido");
    const QByteArray sign = v.campos.value(QStringLiteral("ide/signAC")).toLatin1();
    if (sign.isEmpty() || sign.size() > 344 || (!g_estado.signAC.isEmpty() && sign != g_estado.signAC))
        return QStringLiteral("1002|Rejeição: Assinatura do Aplicativo Comercial não confere com o registro do SAT");
    if (!v.campos.value(QStringLiteral("ide/numeroCaixa")).contains(caixa))
        return QStringLiteral("1003|Rejeição: Número do caixa inválido");
    const QString emitente = v.campos.value(QStringLiteral("emit/CNPJ"));
    if (!cnpjValido(emitente) || (!g_estado.cnpjEmitente.isEmpty() && emitente.toLatin1() != g_estado.cnpjEmitente))
        return QStringLiteral("1004|Rejeição: CNPJ do emitente inválido ou diferente do contribuinte ativado");
    if (!v.campos.value(QStringLiteral("emit/IE")).contains(ie))
        return QStringLiteral("1005|Rejeição: IE do emitente inválida");
    if (v.itens == 0)
        return QStringLiteral("1006|Rejeição: CF-e sem itens");
    if (v.pagamentos == 0 || v.pagamentos > 10)
        return QStringLiteral("1007|Rejeição: Grupo de pagamentos ausente ou com mais de 10 ocorrências");
    // Half a cent of tolerance absorbs the rounding noise of summed doubles. Against a total of
    // 10.00, a payment of 10.00 passes and one of 9.99 is still refused.
    if (v.totalPago + 0.005 < v.totalItens)
        return QStringLiteral("1008|Rejeição: Valor pago menor que o total do CF-e");
    return {};
}

// Joins cUF (2 digits), yyMM (4), the issuer's CNPJ (14), the model 59 (2), the serial (9), the
// number (6) and cNF (6) into 43 digits, and the check digit over them makes 44.
// CancelarUltimaVenda cuts the CNPJ back out by position, so a change in this order or in these
// widths must be followed there.
QString chaveDoCFe(const QString &cnpj, int numero, const QString &cNF)
{
    const QString base = QStringLiteral("%1%2%3%4%5%6%7")
                             .arg(g_estado.cUF, 2, 10, QChar(u'0'))
                             .arg(g_estado.agora.toString(QStringLiteral("yyMM")), cnpj, QStringLiteral("59"), g_estado.serie)
                             .arg(numero, 6, 10, QChar(u'0'))
                             .arg(cNF);
    return base + QString::number(digitoModulo11(base));
}

// The device's key and certificate (set by the tests from their certificate authority).
struct Certificado {
    EVP_PKEY *chave = nullptr;
    X509 *certificado = nullptr;
    ~Certificado() { limpa(); }
    void limpa()
    {
        // OpenSSL's free functions accept null, and the pointers are reset below, so limpa can run
        // again, as it does from the destructor, without freeing twice.
        EVP_PKEY_free(chave);
        X509_free(certificado);
        chave = nullptr;
        certificado = nullptr;
    }
};
// Kept outside Estado so that resetting the device leaves its key and certificate in place. It
// owns both pointers.
Certificado g_certificado;

constexpr const char *kDsig = "http://www.w3.org/2000/09/xmldsig#";

// Inclusive canonical XML 1.0 of one element that inherits no namespace (the CF-e's infCFe).
QByteArray canonico(const QByteArray &elemento)
{
    // The element is parsed as a document of its own, and NONET keeps libxml2 from fetching
    // anything over the network.
    xmlDoc *doc = xmlReadMemory(elemento.constData(), int(elemento.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc)
        return {};
    xmlChar *saida = nullptr;
    // A null node set takes the whole document, and the 0 before the output argument leaves
    // comments out. A negative result is a failure and gives an empty array.
    const int n = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 0, &saida);
    QByteArray c = n >= 0 ? QByteArray(reinterpret_cast<const char *>(saida), n) : QByteArray();
    xmlFree(saida);
    xmlFreeDoc(doc);
    return c;
}

// Signs in two steps: the first EVP_DigestSign has no output buffer and only reports the largest
// size needed, the second signs, after which the array is cut to the size really used. A failing
// step gives an empty array. The key must already be set, which assina checks before calling.
QByteArray assinaRsaSha256(const QByteArray &dados)
{
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    size_t tamanho = 0;
    QByteArray assinatura;
    if (EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, g_certificado.chave) == 1 &&
        EVP_DigestSign(ctx, nullptr, &tamanho, reinterpret_cast<const unsigned char *>(dados.constData()), dados.size()) == 1) {
        assinatura.resize(qsizetype(tamanho));
        if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(assinatura.data()), &tamanho,
                           reinterpret_cast<const unsigned char *>(dados.constData()), dados.size()) == 1)
            assinatura.resize(qsizetype(tamanho));
        else
            assinatura.clear();
    }
    EVP_MD_CTX_free(ctx);
    return assinatura;
}

QByteArray certificadoBase64()
{
    // With der null, i2d_X509 allocates the buffer itself, and it has to be released with
    // OPENSSL_free.
    unsigned char *der = nullptr;
    const int n = i2d_X509(g_certificado.certificado, &der);
    QByteArray b = n > 0 ? QByteArray(reinterpret_cast<const char *>(der), n).toBase64() : QByteArray();
    OPENSSL_free(der);
    return b;
}

// The document with the enveloped signature of its infCFe (the element with Id `id`) after it, as
// the device signs: canonical XML 1.0, SHA-256 digest, RSA-SHA256 with the device's key and its
// certificate in KeyInfo. Without a certificate set the block carries a digest and no real signature.
QByteArray assina(const QByteArray &documento, const QString &id)
{
    const qsizetype inicio = documento.indexOf("<infCFe");
    // The closing tag has 9 characters, so fim is the position just after it and the slice below
    // holds the whole element.
    const qsizetype fim = documento.indexOf("</infCFe>") + 9;
    const QByteArray digest =
        QCryptographicHash::hash(canonico(documento.mid(inicio, fim - inicio)), QCryptographicHash::Sha256).toBase64();
    // Written without blanks and with explicit end tags, as canonical XML requires, because this
    // same text is both signed and placed in the document.
    const QByteArray signedInfo =
        "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"></CanonicalizationMethod>"
        "<SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"></SignatureMethod>"
        "<Reference URI=\"#" + id.toLatin1() + "\"><Transforms>"
        "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"></Transform>"
        "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"></Transform></Transforms>"
        "<DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"></DigestMethod>"
        "<DigestValue>" + digest + "</DigestValue></Reference>";
    // SignedInfo is signed in its canonical form, where it carries the namespace of Signature.
    const QByteArray valor = g_certificado.chave
        ? assinaRsaSha256("<SignedInfo xmlns=\"" + QByteArray(kDsig) + "\">" + signedInfo + "</SignedInfo>").toBase64()
        : QCryptographicHash::hash(digest + id.toLatin1(), QCryptographicHash::Sha512).toBase64();
    const QByteArray bloco = "<Signature xmlns=\"" + QByteArray(kDsig) + "\"><SignedInfo>" + signedInfo +
                             "</SignedInfo><SignatureValue>" + valor + "</SignatureValue><KeyInfo><X509Data><X509Certificate>" +
                             certificadoBase64() + "</X509Certificate></X509Data></KeyInfo></Signature>";
    QByteArray assinado = documento;
    // The signature goes in right after infCFe, as its sibling, so the bytes the digest was taken
    // from stay as they were.
    return assinado.insert(fim, bloco);
}

QString decimal(double valor)
{
    return QString::number(valor, 'f', 2);
}

// The issued CF-e: the sale data with the device's fields added where the layout has them.
QByteArray emiteCFe(const QByteArray &dados, const Venda &v, const QString &chave, int numero, const QString &cNF)
{
    QByteArray saida;
    QXmlStreamWriter w(&saida);
    QXmlStreamReader r(dados);
    // The base64 of a SHA-256 has 44 characters, and the padding brings it to 344. The same key
    // always gives the same text.
    const QString qrcode = QString::fromLatin1(QCryptographicHash::hash(chave.toLatin1(), QCryptographicHash::Sha256).toBase64()).leftJustified(344, u'A');
    const QString vCFe = decimal(v.totalItens);
    // Copies the sale token by token and slips the device's fields in as their neighbours pass.
    // Only elements and text are carried over, so an XML declaration or a comment in the input is
    // dropped.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const auto nome = r.name();
            // Written before numeroCaixa is opened, which makes it the element just ahead of it.
            if (nome == QLatin1String("numeroCaixa"))
                w.writeTextElement(QStringLiteral("assinaturaQRCODE"), qrcode);
            if (nome == QLatin1String("cRegTribISSQN") || nome == QLatin1String("indRatISSQN")) {
                // A sale that brings no cRegTrib gets one ahead of whichever of these two elements
                // comes first. Searching the output written so far keeps the second of them from
                // adding it again.
                if (!v.campos.contains(QStringLiteral("emit/cRegTrib")) && !saida.contains("<cRegTrib>"))
                    w.writeTextElement(QStringLiteral("cRegTrib"), QStringLiteral("1"));
            }
            w.writeStartElement(nome.toString());
            // The sale's own attributes are not copied here, apart from versaoDadosEnt. Id must be
            // "CFe" plus the key, because the signature's Reference points to that same text.
            if (nome == QLatin1String("infCFe")) {
                w.writeAttribute(QStringLiteral("Id"), QStringLiteral("CFe") + chave);
                w.writeAttribute(QStringLiteral("versao"), QStringLiteral("0.09"));
                w.writeAttribute(QStringLiteral("versaoDadosEnt"), v.versaoDadosEnt);
                w.writeAttribute(QStringLiteral("versaoSB"), QStringLiteral("010000"));
            } else {
                w.writeAttributes(r.attributes());
            }
            // ide is already open at this point, so these fields become its first children, ahead
            // of the ones the sale sent.
            if (nome == QLatin1String("ide")) {
                w.writeTextElement(QStringLiteral("cUF"), QString::number(g_estado.cUF));
                w.writeTextElement(QStringLiteral("cNF"), cNF);
                w.writeTextElement(QStringLiteral("mod"), QStringLiteral("59"));
                w.writeTextElement(QStringLiteral("nserieSAT"), g_estado.serie);
                w.writeTextElement(QStringLiteral("nCFe"), QStringLiteral("%1").arg(numero, 6, 10, QChar(u'0')));
                w.writeTextElement(QStringLiteral("dEmi"), g_estado.agora.toString(QStringLiteral("yyyyMMdd")));
                w.writeTextElement(QStringLiteral("hEmi"), g_estado.agora.toString(QStringLiteral("HHmmss")));
                // The key's last digit is its check digit.
                w.writeTextElement(QStringLiteral("cDV"), chave.right(1));
                w.writeTextElement(QStringLiteral("tpAmb"), QStringLiteral("2"));
            }
            if (nome == QLatin1String("total"))
                w.writeTextElement(QStringLiteral("vCFe"), vCFe);
        } else if (r.isEndElement()) {
            // Added just before pgto closes, which makes it the last child. Paying 20.00 for 7.00
            // gives 13.00, and the lower bound of 0 covers a payment that falls short within the
            // half cent the rules tolerate.
            if (r.name() == QLatin1String("pgto"))
                w.writeTextElement(QStringLiteral("vTroco"), decimal(std::max(0.0, v.totalPago - v.totalItens)));
            w.writeEndElement();
        } else if (r.isCharacters() && !r.isWhitespace()) {
            // The reader hands over text with its entities resolved, and writeCharacters escapes
            // it again. Blanks between elements are left out.
            w.writeCharacters(r.text().toString());
        }
    }
    return assina(saida, QStringLiteral("CFe") + chave);
}

// The layout rules of the cancellation request this simulator checks (07007 answers).
QString rejeicaoDoCancelamento(const Venda &p)
{
    static const QRegularExpression caixa(QStringLiteral("^\\d{3}$"));
    if (!p.erro.isEmpty())
        return QStringLiteral("1999|Rejeição: Erro não identificado");
    if (!cnpjValido(p.campos.value(QStringLiteral("ide/CNPJ"))))
        return QStringLiteral("1001|Rejeição: CNPJ da Software House inválido");
    const QByteArray sign = p.campos.value(QStringLiteral("ide/signAC")).toLatin1();
    // Any signature that is not empty passes until one has been registered in the state.
    if (sign.isEmpty() || (!g_estado.signAC.isEmpty() && sign != g_estado.signAC))
        return QStringLiteral("1002|Rejeição: Assinatura do Aplicativo Comercial não confere com o registro do SAT");
    if (!p.campos.value(QStringLiteral("ide/numeroCaixa")).contains(caixa))
        return QStringLiteral("1003|Rejeição: Número do caixa inválido");
    // The CPF is preferred and the CNPJ is the fallback. A request may leave the buyer out, but
    // one that is given must be the buyer of the last sale.
    const QString comprador = p.campos.value(QStringLiteral("dest/CPF"), p.campos.value(QStringLiteral("dest/CNPJ")));
    if (!comprador.isEmpty() && comprador != g_estado.ultimoCpfCnpj)
        return QStringLiteral("1238|Rejeição: CPF/CNPJ do destinatário diferente do CF-e a ser cancelado");
    return {};
}

// The cancellation CF-e: the request's identification completed by the device, the issuer and
// buyer of the cancelled sale, its total, and the signature.
QByteArray emiteCancelamento(const Venda &p, const QString &chaveCanc, int numero, const QString &cNF)
{
    const QString dia = g_estado.agora.toString(QStringLiteral("yyyyMMdd"));
    const QString hora = g_estado.agora.toString(QStringLiteral("HHmmss"));
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartElement(QStringLiteral("CFeCanc"));
    w.writeStartElement(QStringLiteral("infCFe"));
    w.writeAttribute(QStringLiteral("versao"), QStringLiteral("0.09"));
    w.writeAttribute(QStringLiteral("Id"), QStringLiteral("CFe") + chaveCanc);
    // ultimaChave already carries the "CFe" prefix. It must still be set here, so the caller
    // clears it only after this document is built.
    w.writeAttribute(QStringLiteral("chCanc"), g_estado.ultimaChave);
    w.writeTextElement(QStringLiteral("dEmi"), dia);
    w.writeTextElement(QStringLiteral("hEmi"), hora);
    w.writeStartElement(QStringLiteral("ide"));
    w.writeTextElement(QStringLiteral("cUF"), QString::number(g_estado.cUF));
    w.writeTextElement(QStringLiteral("cNF"), cNF);
    w.writeTextElement(QStringLiteral("mod"), QStringLiteral("59"));
    w.writeTextElement(QStringLiteral("nserieSAT"), g_estado.serie);
    w.writeTextElement(QStringLiteral("nCFe"), QStringLiteral("%1").arg(numero, 6, 10, QChar(u'0')));
    w.writeTextElement(QStringLiteral("dEmi"), dia);
    w.writeTextElement(QStringLiteral("hEmi"), hora);
    w.writeTextElement(QStringLiteral("cDV"), chaveCanc.right(1));
    w.writeTextElement(QStringLiteral("CNPJ"), p.campos.value(QStringLiteral("ide/CNPJ")));
    w.writeTextElement(QStringLiteral("signAC"), p.campos.value(QStringLiteral("ide/signAC")));
    w.writeTextElement(QStringLiteral("assinaturaQRCODE"),
                       QString::fromLatin1(QCryptographicHash::hash(chaveCanc.toLatin1(), QCryptographicHash::Sha256).toBase64())
                           .leftJustified(441, u'A'));
    w.writeTextElement(QStringLiteral("numeroCaixa"), p.campos.value(QStringLiteral("ide/numeroCaixa")));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("emit"));
    w.writeTextElement(QStringLiteral("CNPJ"), g_estado.ultimoEmitente);
    w.writeTextElement(QStringLiteral("IE"), g_estado.ultimaIE);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("dest"));
    // Eleven digits mean a CPF, any other length is written as a CNPJ. Without a buyer, dest is
    // still written but stays empty.
    if (!g_estado.ultimoCpfCnpj.isEmpty())
        w.writeTextElement(g_estado.ultimoCpfCnpj.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ"),
                           g_estado.ultimoCpfCnpj);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("total"));
    w.writeTextElement(QStringLiteral("vCFe"), g_estado.ultimoTotal);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    return assina(xml, QStringLiteral("CFe") + chaveCanc);
}

// Derived from the counter, so the same sequence of calls gives the same keys in every run: 104729
// when the counter is 0, 112648 when it is 1. Call it before ultimoNumero advances.
QString proximoCNF()
{
    return QStringLiteral("%1").arg((g_estado.ultimoNumero * 7919 + 104729) % 1000000, 6, 10, QChar(u'0'));
}

// Builds the answer shared by a sale and a cancellation, with the XML in base64 so that no
// separator can appear inside it. The caller passes chave as bare digits, since "CFe" is part of
// the pattern.
QString respostaComCFe(int codigo, const QString &mensagem, const QByteArray &cfe, const QString &chave,
                       const QString &total, const QString &cpfCnpj)
{
    const QString qrcode = QString::fromLatin1(QCryptographicHash::hash(cfe, QCryptographicHash::Sha256).toBase64());
    // The seven texts go into a single arg call, so a percent sequence inside one of them is not
    // taken for the marker of another.
    return QStringLiteral("%1|0000|%2|||%3|%4|CFe%5|%6|%7|%8")
        .arg(codigo, 5, 10, QChar(u'0'))
        .arg(mensagem, QString::fromLatin1(cfe.toBase64()), g_estado.agora.toString(QStringLiteral("yyyyMMddHHmmss")), chave,
             total, cpfCnpj, qrcode);
}

// A plain answer of a function with nothing to check beyond the activation code.
const char *simples(int sessao, const char *codigo, int base, const QString &mensagem)
{
    // Takes the lock itself, so a caller must not be holding it: std::mutex is not recursive and
    // the thread would block on itself.
    std::lock_guard lock(g_mutex);
    if (const char *r = recusa(sessao, base, codigo))
        return r;
    // base is also the success code: 8000 is answered as 08000, while a wrong activation code
    // gives 08001.
    return responde(sessao, QStringLiteral("%1|%2||").arg(base, 5, 10, QChar(u'0')).arg(mensagem));
}

} // namespace

SAT_EXPORT void SimuladorSat_Reiniciar(const char *codigoAtivacao, const char *signAC, const char *cnpjEmitente)
{
    std::lock_guard lock(g_mutex);
    // Numbering, log, last sale, forced failure and blocking all go back to their defaults at
    // once. The certificate is not touched.
    g_estado = Estado{};
    g_estado.codigoAtivacao = codigoAtivacao;
    g_estado.signAC = signAC ? QByteArray(signAC) : QByteArray();
    g_estado.cnpjEmitente = cnpjEmitente ? QByteArray(cnpjEmitente) : QByteArray();
}

SAT_EXPORT int SimuladorSat_DefinirCertificado(const char *pkcs12, int tamanho, const char *senha)
{
    std::lock_guard lock(g_mutex);
    // The old pair is released before the new one is read, so after a failure the device has no
    // certificate and assina falls back to a plain hash.
    g_certificado.limpa();
    // d2i_PKCS12 moves the pointer it receives, so it gets a local one.
    const unsigned char *p = reinterpret_cast<const unsigned char *>(pkcs12);
    PKCS12 *p12 = d2i_PKCS12(nullptr, &p, tamanho);
    if (!p12)
        return 0;
    STACK_OF(X509) *cadeia = nullptr;
    // On success the key and certificate belong to g_certificado, which frees them. The chain is
    // not used and is released here.
    const int ok = PKCS12_parse(p12, senha, &g_certificado.chave, &g_certificado.certificado, &cadeia);
    sk_X509_pop_free(cadeia, X509_free);
    PKCS12_free(p12);
    return ok;
}

SAT_EXPORT void SimuladorSat_FalharCom(const char *respostaSemSessao)
{
    std::lock_guard lock(g_mutex);
    // Stays in force for every call that goes through recusa until it is set to null or to empty
    // text, or the device is restarted.
    g_estado.falha = respostaSemSessao ? QByteArray(respostaSemSessao) : QByteArray();
}

SAT_EXPORT void SimuladorSat_DefinirDataHora(const char *yyyyMMddHHmmss)
{
    std::lock_guard lock(g_mutex);
    // Takes fourteen digits, such as 20261218103000. The device's clock does not run: it keeps
    // this moment until it is set again or the device restarts.
    g_estado.agora = QDateTime::fromString(QString::fromLatin1(yyyyMMddHHmmss), QStringLiteral("yyyyMMddHHmmss"));
}

SAT_EXPORT const char *AtivarSAT(int numeroSessao, int subComando, const char *codigoDeAtivacao, const char *CNPJ, int cUF)
{
    std::lock_guard lock(g_mutex);
    // The null code skips the activation check, because this call is the one that sets the code.
    if (const char *r = recusa(numeroSessao, 4000, nullptr))
        return r;
    if (subComando < 1 || subComando > 3)
        return responde(numeroSessao, QStringLiteral("04007|Erro na criação do certificado||"));
    // From here on the other calls must present this code, sales must come from this CNPJ, and cUF
    // opens the keys of later documents.
    g_estado.codigoAtivacao = codigoDeAtivacao;
    g_estado.cnpjEmitente = CNPJ;
    g_estado.cUF = cUF;
    return responde(numeroSessao, QStringLiteral("04000|Ativado corretamente|||CSR"));
}

SAT_EXPORT const char *ComunicarCertificadoICPBRASIL(int numeroSessao, const char *codigoDeAtivacao, const char *)
{
    return simples(numeroSessao, codigoDeAtivacao, 5000, QStringLiteral("Certificado transmitido com sucesso"));
}

SAT_EXPORT const char *EnviarDadosVenda(int numeroSessao, const char *codigoDeAtivacao, const char *dadosVenda)
{
    std::lock_guard lock(g_mutex);
    if (const char *r = recusa(numeroSessao, 6000, codigoDeAtivacao))
        return r;
    if (g_estado.bloqueado)
        return responde(numeroSessao, QStringLiteral("06006|0000|SAT bloqueado pelo contribuinte|||"));
    // Validation and the issued XML both work from this UTF-8 copy, so the answer is UTF-8
    // whatever the driver sent.
    const QByteArray dados = emUtf8(dadosVenda);
    const Venda v = leVenda(dados);
    const QString rejeicao = rejeicaoDaVenda(v, dados);
    if (!rejeicao.isEmpty())
        return responde(numeroSessao, QStringLiteral("06010|%1|||").arg(rejeicao));
    // The number is only stored further down, after the document is built, and proximoCNF still
    // reads the old counter. The first sale gets number 1 with cNF 104729, and a rejected sale
    // uses up no number.
    const int numero = g_estado.ultimoNumero + 1;
    const QString cNF = proximoCNF();
    const QString chave = chaveDoCFe(v.campos.value(QStringLiteral("emit/CNPJ")), numero, cNF);
    const QByteArray cfe = emiteCFe(dados, v, chave, numero, cNF);
    g_estado.ultimoNumero = numero;
    g_estado.ultimaChave = QStringLiteral("CFe") + chave;
    g_estado.ultimoCFe = cfe;
    g_estado.ultimoTotal = decimal(v.totalItens);
    // The buyer, the issuer and the total are kept because the cancellation document takes them
    // from here and not from its request.
    g_estado.ultimoCpfCnpj = v.campos.value(QStringLiteral("dest/CPF"), v.campos.value(QStringLiteral("dest/CNPJ")));
    g_estado.ultimoEmitente = v.campos.value(QStringLiteral("emit/CNPJ"));
    g_estado.ultimaIE = v.campos.value(QStringLiteral("emit/IE"));
    return responde(numeroSessao, respostaComCFe(6000, QStringLiteral("Emitido com sucesso + conteúdo notas."), cfe, chave,
                                                 g_estado.ultimoTotal, g_estado.ultimoCpfCnpj));
}

SAT_EXPORT const char *CancelarUltimaVenda(int numeroSessao, const char *codigoDeAtivacao, const char *chave, const char *dadosCancelamento)
{
    std::lock_guard lock(g_mutex);
    if (const char *r = recusa(numeroSessao, 7000, codigoDeAtivacao))
        return r;
    // chave must come with its "CFe" prefix, exactly as the sale's answer gave it.
    if (g_estado.ultimaChave.isEmpty() || QString::fromLatin1(chave) != g_estado.ultimaChave)
        return responde(numeroSessao, QStringLiteral("07007|1412|Rejeição: CF-e não é o último emitido pelo SAT|||"));
    const QByteArray dados = emUtf8(dadosCancelamento);
    const Venda pedido = leVenda(dados);
    QString chCanc;
    // chCanc is an attribute, which leVenda does not collect, so the request is read a second time
    // for it.
    QXmlStreamReader r(dados);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("infCFe"))
            chCanc = r.attributes().value(QStringLiteral("chCanc")).toString();
    }
    // The key inside the XML must name the last sale too, not only the one passed as a parameter.
    if (r.hasError() || chCanc != g_estado.ultimaChave)
        return responde(numeroSessao, QStringLiteral("07007|1999|Rejeição: Erro não identificado|||"));
    const QString rejeicao = rejeicaoDoCancelamento(pedido);
    if (!rejeicao.isEmpty())
        return responde(numeroSessao, QStringLiteral("07007|%1|||").arg(rejeicao));
    const int numero = g_estado.ultimoNumero + 1;
    const QString cNF = proximoCNF();
    // "CFe", two digits of cUF and four of yyMM fill the first 9 characters, so the 14 from index
    // 9 are the issuer's CNPJ.
    const QString chaveCanc = chaveDoCFe(g_estado.ultimaChave.mid(9, 14), numero, cNF);
    const QByteArray xml = emiteCancelamento(pedido, chaveCanc, numero, cNF);
    g_estado.ultimoNumero = numero;
    g_estado.ultimaChave.clear(); // a sale is cancelled once
    return responde(numeroSessao, respostaComCFe(7000, QStringLiteral("Cupom cancelado com sucesso + conteúdo CF-eSAT cancelado."),
                                                 xml, chaveCanc, g_estado.ultimoTotal, g_estado.ultimoCpfCnpj));
}

SAT_EXPORT const char *ConsultarSAT(int numeroSessao)
{
    // This function receives no activation code, hence the null, but a forced failure still
    // applies.
    return simples(numeroSessao, nullptr, 8000, QStringLiteral("SAT em operação"));
}

SAT_EXPORT const char *TesteFimAFim(int numeroSessao, const char *codigoDeAtivacao, const char *dadosVenda)
{
    std::lock_guard lock(g_mutex);
    if (const char *r = recusa(numeroSessao, 9000, codigoDeAtivacao))
        return r;
    const QByteArray dados = emUtf8(dadosVenda);
    // Applies the same rules as a real sale but issues nothing: the counter and the last sale stay
    // as they were, so a sale can still be cancelled after a test.
    const QString rejeicao = rejeicaoDaVenda(leVenda(dados), dados);
    if (!rejeicao.isEmpty())
        return responde(numeroSessao, QStringLiteral("09098|%1|||").arg(rejeicao));
    return responde(numeroSessao, QStringLiteral("09000|0000|Emitido com sucesso|||"));
}

SAT_EXPORT const char *ConsultarStatusOperacional(int numeroSessao, const char *codigoDeAtivacao)
{
    std::lock_guard lock(g_mutex);
    if (const char *r = recusa(numeroSessao, 10000, codigoDeAtivacao))
        return r;
    return responde(numeroSessao, QStringLiteral("10000|Resposta com Sucesso.|||%1|DHCP|%2")
                                      .arg(g_estado.serie, g_estado.bloqueado ? QStringLiteral("BLOQUEADO") : QStringLiteral("DESBLOQUEADO")));
}

SAT_EXPORT const char *ConsultarNumeroSessao(int numeroSessao, const char *codigoDeAtivacao, int cNumeroDeSessao)
{
    std::lock_guard lock(g_mutex);
    if (const char *r = recusa(numeroSessao, 11000, codigoDeAtivacao))
        return r;
    // The oldest entry wins when a session number was used twice, and the separator in the
    // comparison keeps session 12 from matching 123. An answer longer than the log's 80 characters
    // comes back cut. Returning at once matters, since responde appends to the list being walked.
    for (const QString &linha : std::as_const(g_estado.log))
        if (linha.startsWith(QString::number(cNumeroDeSessao) + u'|'))
            return responde(numeroSessao, linha.mid(linha.indexOf(u'|') + 1));
    return responde(numeroSessao, QStringLiteral("11003|Sessão não existe||"));
}

SAT_EXPORT const char *ConfigurarInterfaceDeRede(int numeroSessao, const char *codigoDeAtivacao, const char *dadosConfiguracao)
{
    {
        // The inner block releases the lock before simples takes it again; holding it through that
        // call would hang. The configuration is stored only after the code was accepted.
        std::lock_guard lock(g_mutex);
        if (const char *r = recusa(numeroSessao, 12000, codigoDeAtivacao))
            return r;
        g_estado.ultimaRede = emUtf8(dadosConfiguracao);
    }
    return simples(numeroSessao, codigoDeAtivacao, 12000, QStringLiteral("Rede Configurada com Sucesso"));
}

SAT_EXPORT const char *SimuladorSat_UltimaConfiguracaoDeRede()
{
    std::lock_guard lock(g_mutex);
    // Uses the same per-thread buffer as the answers, so the pointer lasts until the thread's next
    // call that answers. It bypasses responde and leaves no line in the log.
    g_resposta = g_estado.ultimaRede.toStdString();
    return g_resposta.c_str();
}

SAT_EXPORT const char *AssociarAssinatura(int numeroSessao, const char *codigoDeAtivacao, const char *, const char *assinaturaCNPJs)
{
    std::lock_guard lock(g_mutex);
    if (const char *r = recusa(numeroSessao, 13000, codigoDeAtivacao))
        return r;
    // Later sales and cancellations must bring exactly this signature. The unnamed parameter is
    // ignored.
    g_estado.signAC = assinaturaCNPJs;
    return responde(numeroSessao, QStringLiteral("13000|Assinatura do AC Registrada||"));
}

SAT_EXPORT const char *AtualizarSoftwareSAT(int numeroSessao, const char *codigoDeAtivacao)
{
    return simples(numeroSessao, codigoDeAtivacao, 14000, QStringLiteral("Software Atualizado com Sucesso"));
}

SAT_EXPORT const char *ExtrairLogs(int numeroSessao, const char *codigoDeAtivacao)
{
    std::lock_guard lock(g_mutex);
    if (const char *r = recusa(numeroSessao, 15000, codigoDeAtivacao))
        return r;
    // The log is taken before responde adds this answer to it. Base64 keeps its separators and
    // line breaks from mixing with the fields of the answer.
    const QByteArray texto = g_estado.log.join(u'\n').toUtf8().toBase64();
    return responde(numeroSessao, QStringLiteral("15000|Transferência completa|||%1").arg(QString::fromLatin1(texto)));
}

SAT_EXPORT const char *BloquearSAT(int numeroSessao, const char *codigoDeAtivacao)
{
    // simples locks by itself, so it has to run before the lock below is taken. Its pointer
    // remains good, as it refers to this thread's buffer.
    const char *r = simples(numeroSessao, codigoDeAtivacao, 16000, QStringLiteral("Equipamento SAT bloqueado com sucesso."));
    std::lock_guard lock(g_mutex);
    // The flag follows the code in the answer: a refusal for a wrong activation code reads 16001
    // and leaves the device as it was.
    if (QByteArray(r).contains("|16000|"))
        g_estado.bloqueado = true;
    return r;
}

SAT_EXPORT const char *DesbloquearSAT(int numeroSessao, const char *codigoDeAtivacao)
{
    const char *r = simples(numeroSessao, codigoDeAtivacao, 17000, QStringLiteral("Equipamento SAT desbloqueado com sucesso."));
    std::lock_guard lock(g_mutex);
    // Same order and same test as in BloquearSAT; only the success code releases the device, so
    // sales are accepted again.
    if (QByteArray(r).contains("|17000|"))
        g_estado.bloqueado = false;
    return r;
}

SAT_EXPORT const char *TrocarCodigoDeAtivacao(int numeroSessao, const char *codigoDeAtivacao, int opcao, const char *novoCodigo,
                                              const char *confNovoCodigo)
{
    std::lock_guard lock(g_mutex);
    // Only option 1 checks the current activation code. Any other value passes null and goes on
    // without it.
    if (const char *r = recusa(numeroSessao, 18000, opcao == 1 ? codigoDeAtivacao : nullptr))
        return r;
    // Both copies must be equal and have at least 8 bytes. The test comes before the assignment,
    // so a refused change leaves the old code in force.
    if (QByteArray(novoCodigo) != QByteArray(confNovoCodigo) || QByteArray(novoCodigo).size() < 8)
        return responde(numeroSessao, QStringLiteral("18002|Código de ativação novo inválido||"));
    g_estado.codigoAtivacao = novoCodigo;
    return responde(numeroSessao, QStringLiteral("18000|Código de ativação alterado com sucesso||"));
}
