// Access-key building and the field checks of the NF-e writers.
#include "documents/model/UtilNFe.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/fiscalutil/Documento.h"
#include "platform/fiscalutil/Endereco.h"
#include "platform/fiscalutil/Gtin.h"
#include "platform/fiscalutil/InscricaoEstadual.h"
#include "platform/fiscalutil/Municipio.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <iterator>

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

namespace {

// Mod-11 digit with weights 2..`pesoMaximo` from the rightmost character leftwards, wrapping; 0
// for a remainder of 0 or 1. Each character is worth its code minus 48, so the letters of an
// alphanumeric CNPJ in a key count as the registry's rule counts them (A = 17 ... Z = 42).
int digitoModulo11(const QString &digitos, int pesoMaximo)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += (digitos.at(i).unicode() - u'0') * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto <= 1 ? 0 : 11 - resto;
}

// Mod-11 digit with weights 1, 2, 3 ... from the right (the RECOPI form).
int digitoRECOPI(const QString &digitos)
{
    int soma = 0;
    for (qsizetype i = digitos.size() - 1, peso = 1; i >= 0; --i, ++peso)
        soma += (digitos.at(i).unicode() - u'0') * int(peso);
    const int resto = soma % 11;
    return resto <= 1 ? 0 : 11 - resto;
}

QString zeros(qint64 valor, int largura)
{
    return QString::number(valor).rightJustified(largura, u'0', true);
}

// Whether a two-digit year lies within `folga` of this year's.
bool anoProximo(const QString &doisDigitos, int folga)
{
    const int ano = base::Clock::today().year() % 100;
    const int lido = doisDigitos.toInt();
    return qAbs(lido - ano) <= folga;
}

} // namespace

bool CodigoNumericoValido(int codigo, int numero, int tamanho)
{
    if (codigo == numero)
        return false;
    const QString texto = zeros(codigo, tamanho);
    QString repetido, crescente;
    for (int d = 0; d <= 9; ++d) {
        repetido = QString(tamanho, QChar(u'0' + d));
        crescente.clear();
        for (int i = 0; i < tamanho; ++i)
            crescente += QChar(u'0' + (d + i) % 10);
        if (texto == repetido || texto == crescente)
            return false;
    }
    return true;
}

int GerarCodigoAleatorioDFe(int numero, int tamanho)
{
    const int limite = QString(tamanho, u'9').toInt();
    int codigo = 0;
    do
        codigo = base::Clock::randomInt(0, limite - 1);
    while (!CodigoNumericoValido(codigo, numero, tamanho));
    return codigo;
}

QString MontarChaveAcesso(int cUF, const QDateTime &dataEmissao, const QString &CNPJCPF, int modelo, int serie,
                          int numero, int tpEmis, int codigo, int digitoSite)
{
    if (codigo == 0 || codigo == -1)
        codigo = GerarCodigoAleatorioDFe(numero, 8);
    else if (codigo < -1)
        codigo = 0;
    const QString emitente = fiscalutil::documentoSemPontuacao(CNPJCPF);
    const auto cabe = [](qint64 valor, qint64 maximo) { return valor >= 0 && valor <= maximo; };
    const bool comSite = digitoSite != -1;
    if (emitente.size() > 14 || !cabe(cUF, 99) || !cabe(modelo, 99) || !cabe(serie, 999) || !cabe(numero, 999999999) ||
        !cabe(tpEmis, 9) || (comSite && !cabe(digitoSite, 9)) || !cabe(codigo, comSite ? 9999999 : 99999999))
        return {};
    QString chave = zeros(cUF, 2) + dataEmissao.toString(u"yyMM"_s) + emitente.rightJustified(14, u'0') +
                    zeros(modelo, 2) + zeros(serie, 3) + zeros(numero, 9) + zeros(tpEmis, 1);
    chave += comSite ? zeros(digitoSite, 1) + zeros(codigo, 7) : zeros(codigo, 8);
    return chave + QString::number(digitoModulo11(chave, 9));
}

bool UFValida(const QString &uf)
{
    return uf == u"EX" || fiscalutil::ufValida(uf);
}

bool CodigoMunicipioValido(int codigo)
{
    if (codigo == 9999999)
        return true;
    // Municipalities created with a code whose check digit does not follow the rule.
    static const int kExcecoes[] = {2201919, 2202251, 2201988, 2611533, 3117836, 3152131, 4305871, 5203939, 5203962};
    for (int excecao : kExcecoes)
        if (codigo / 10 == excecao / 10)
            return codigo == excecao;
    const QString c = QString::number(codigo);
    if (c.size() != 7 || !ValidarCodigoUF(c.left(2).toInt()) || c.mid(2, 4) == u"0000")
        return false;
    int soma = 0;
    for (int i = 0; i < 6; ++i) {
        const int produto = c.at(i).digitValue() * (i % 2 == 0 ? 1 : 2);
        soma += produto / 10 + produto % 10;
    }
    const int s = soma % 10;
    return (s == 0 ? 0 : 10 - s) == c.at(6).digitValue();
}

namespace {

// The BACEN country table, sorted for the binary search. Twelve of its codes (1504, 1508, 7370 ...)
// were given a last digit that does not follow the check-digit rule, so the digit alone cannot
// stand for the table: a listed code is accepted as it is.
constexpr int kPaises[] = {
    132, 175, 230, 310, 370, 400, 418, 434, 477, 531, 590, 639,
    647, 655, 698, 699, 728, 736, 779, 809, 817, 833, 850, 876,
    884, 906, 930, 973, 981, 990, 1015, 1058, 1082, 1112, 1155, 1198,
    1279, 1376, 1414, 1457, 1490, 1504, 1508, 1511, 1538, 1546, 1589, 1600,
    1619, 1635, 1651, 1694, 1732, 1775, 1830, 1872, 1902, 1937, 1953, 1961,
    1988, 1996, 2003, 2291, 2321, 2356, 2399, 2402, 2437, 2445, 2453, 2461,
    2470, 2496, 2518, 2534, 2550, 2593, 2674, 2712, 2755, 2810, 2852, 2895,
    2917, 2933, 2976, 3018, 3050, 3093, 3131, 3174, 3255, 3298, 3310, 3344,
    3379, 3417, 3450, 3514, 3557, 3573, 3595, 3611, 3654, 3697, 3727, 3751,
    3794, 3832, 3867, 3913, 3964, 3999, 4030, 4111, 4200, 4235, 4260, 4278,
    4316, 4340, 4383, 4405, 4421, 4456, 4472, 4499, 4502, 4525, 4553, 4588,
    4618, 4642, 4677, 4723, 4740, 4766, 4774, 4855, 4880, 4885, 4901, 4936,
    4944, 4952, 4979, 4985, 4995, 5010, 5053, 5070, 5088, 5118, 5177, 5215,
    5258, 5282, 5312, 5355, 5380, 5428, 5452, 5487, 5517, 5568, 5665, 5738,
    5754, 5762, 5780, 5800, 5860, 5894, 5932, 5991, 6033, 6076, 6114, 6238,
    6254, 6289, 6408, 6475, 6602, 6653, 6700, 6750, 6769, 6777, 6781, 6858,
    6874, 6904, 6912, 6955, 6971, 6980, 6998, 7005, 7056, 7102, 7153, 7200,
    7285, 7315, 7358, 7370, 7412, 7447, 7480, 7501, 7544, 7560, 7595, 7600,
    7641, 7676, 7706, 7722, 7765, 7803, 7820, 7838, 7889, 7919, 7951, 8001,
    8052, 8109, 8150, 8206, 8230, 8249, 8273, 8281, 8311, 8338, 8451, 8478,
    8486, 8508, 8583, 8630, 8664, 8702, 8737, 8885, 8907, 8958, 9903, 9946,
    9950, 9970,
};
static_assert(std::size(kPaises) == 254);
static_assert(std::ranges::is_sorted(kPaises));

} // namespace

int CodigoPaisValido(int codigo)
{
    // Four digits at most: a longer code is no country code, and a negative one has no digits.
    if (codigo < 0 || codigo > 9999)
        return -1;
    if (std::binary_search(std::begin(kPaises), std::end(kPaises), codigo))
        return 1;
    const QString c = zeros(codigo, 4);
    const int soma = c.at(0).digitValue() * 4 + c.at(1).digitValue() * 3 + c.at(2).digitValue() * 2;
    const int r = soma % 11;
    if ((r <= 1 && c.at(3) == u'0') || QString::number(11 - r) == c.mid(3, 1))
        return 0;
    return -1;
}

bool CodigoNVEValido(const QString &nve)
{
    return nve.size() == 6 && nve.at(0).isLetter() && nve.at(1).isLetter() && ValidarNumeros(nve.mid(2));
}

bool NumeroREValido(const QString &nre)
{
    if (nre.isEmpty() || nre == u"000000000000")
        return true;
    if (nre.size() != 12 || !ValidarNumeros(nre))
        return false;
    const int sequencia = nre.right(3).toInt();
    return anoProximo(nre.left(2), 1) && sequencia >= 1 && sequencia <= 999;
}

bool NumeroDrawbackValido(const QString &nDraw)
{
    QString d = SomenteNumeros(nDraw);
    if (d.size() == 11)
        d = d.mid(2);
    if (d.size() != 9 || !anoProximo(d.left(2), 2))
        return false;
    return digitoModulo11(d.left(8), 9) == d.at(8).digitValue();
}

bool NumeroRECOPIValido(const QString &recopi)
{
    const QString d = SomenteNumeros(recopi);
    if (d.size() != 20)
        return false;
    return digitoRECOPI(d.left(18)) == d.at(18).digitValue() && digitoRECOPI(d.left(19)) == d.at(19).digitValue();
}

bool CodigoPermitidoNaVersao(int codigo, double versao)
{
    return codigo == 1 || (codigo == 2 && versao >= 4);
}

QString HashDoCSRT(const QString &CSRT, const QString &chave)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((CSRT + chave).toUtf8(), QCryptographicHash::Sha1).toBase64());
}

void MunicipioEUFPorCodigoIBGE(int codigo, const QString &pasta, bool gerarErro, QString &UF, QString &municipio)
{
    Q_UNUSED(pasta);
    Q_UNUSED(gerarErro);
    UF.clear();
    municipio.clear();
    if (!ValidarCodigoUF(codigo / 100000))
        return;
    if (const fiscalutil::MunicipioIbge *m = fiscalutil::municipioPorCodigo(codigo)) {
        UF = QString::fromUtf16(m->uf);
        municipio = QString::fromUtf16(m->nome);
    }
}

int CodigoIBGEPorMunicipio(const QString &cidade, const QString &UF, const QString &pasta)
{
    Q_UNUSED(pasta);
    return fiscalutil::codigoMunicipioPorNome(cidade, UF);
}

QString FormatarChaveEmGrupos(const QString &chave)
{
    QStringList grupos;
    for (qsizetype i = 0; i < chave.size(); i += 4)
        grupos << chave.mid(i, 4);
    return grupos.join(u' ');
}

int UFChaveAcesso(const QString &chave)
{
    return SomenteNumeros(chave).left(2).toInt();
}

QString ModeloChaveAcesso(const QString &chave)
{
    return chave.mid(20, 2);
}

int CodigoChaveAcesso(const QString &chave)
{
    const QString d = ChaveAcessoSemFormatacao(chave);
    const QString modelo = d.mid(20, 2);
    if (modelo == u"59")
        return d.mid(37, 6).toInt();
    if (modelo == u"62" || modelo == u"66" || modelo == u"99")
        return d.mid(36, 7).toInt();
    return d.mid(35, 8).toInt();
}

int DigitoChaveAcesso(const QString &chave)
{
    const QString d = ChaveAcessoSemFormatacao(chave);
    return d.isEmpty() ? 0 : qMax(0, d.back().digitValue());
}

bool CNPJCPFValido(const QString &documento)
{
    return fiscalutil::documentoSemPontuacao(documento).size() == 11 ? ValidarCPF(documento) : ValidarCNPJ(documento);
}

bool IEValida(const QString &ie, const QString &uf)
{
    return fiscalutil::ieValida(ie, uf);
}

bool GTINValido(const QString &gtin)
{
    return fiscalutil::gtinValido(gtin);
}

bool PrefixoGTINValido(const QString &gtin)
{
    if (!ValidarNumeros(gtin))
        return false;
    QString base;
    switch (gtin.size()) {
    case 8:
    case 13: base = gtin; break;
    case 12: base = u'0' + gtin; break;
    case 14: base = gtin.mid(1); break;
    default: return false;
    }
    const int prefixo = base.left(3).toInt();
    // Prefixes GS1 assigned to its member organisations (first, last), and 977-979 for ISSN and ISBN.
    static constexpr int kFaixas[][2] = {
        {0, 19},    {30, 39},   {60, 139},  {300, 379}, {380, 380}, {383, 383}, {385, 385}, {387, 387},
        {389, 389}, {400, 440}, {450, 459}, {460, 469}, {470, 471}, {474, 482}, {484, 489}, {490, 509},
        {520, 521}, {528, 531}, {535, 535}, {539, 549}, {560, 560}, {569, 579}, {590, 590}, {594, 594},
        {599, 601}, {603, 604}, {608, 609}, {611, 611}, {613, 613}, {615, 616}, {618, 629}, {640, 649},
        {690, 709}, {729, 746}, {750, 750}, {754, 755}, {759, 771}, {773, 773}, {775, 775}, {777, 780},
        {784, 784}, {786, 786}, {789, 790}, {800, 850}, {858, 860}, {865, 865}, {867, 880}, {883, 885},
        {888, 888}, {890, 890}, {893, 893}, {896, 896}, {899, 919}, {930, 951}, {955, 955}, {958, 958},
        {977, 979}};
    return std::ranges::any_of(kFaixas, [prefixo](const auto &f) { return prefixo >= f[0] && prefixo <= f[1]; });
}

bool SuframaValido(const QString &suframa)
{
    if (SomenteNumeros(suframa).size() < 9 || !ValidarNumeros(suframa.left(9)))
        return false;
    int soma = 0;
    for (int i = 0; i < 8; ++i)
        soma += suframa.at(i).digitValue() * (9 - i);
    const int digito = 11 - soma % 11;
    return (digito > 9 ? 0 : digito) == suframa.at(8).digitValue();
}

bool ItemListaServicoValido(int item)
{
    // The national service list, runs of items x.yy as x*100+yy (first, last).
    static constexpr int kFaixas[][2] = {
        {101, 108},   {201, 201},   {302, 305},   {401, 423},   {501, 509},   {601, 605},   {701, 713},
        {716, 722},   {801, 802},   {901, 903},   {1001, 1010}, {1101, 1104}, {1201, 1217}, {1302, 1305},
        {1401, 1413}, {1501, 1518}, {1601, 1601}, {1701, 1706}, {1708, 1724}, {1801, 1801}, {1901, 1901},
        {2001, 2003}, {2101, 2101}, {2201, 2201}, {2301, 2301}, {2401, 2401}, {2501, 2504}, {2601, 2601},
        {2701, 2701}, {2801, 2801}, {2901, 2901}, {3001, 3001}, {3101, 3101}, {3201, 3201}, {3301, 3301},
        {3401, 3401}, {3501, 3501}, {3601, 3601}, {3701, 3701}, {3801, 3801}, {3901, 3901}, {4001, 4001}};
    return std::ranges::any_of(kFaixas, [item](const auto &f) { return item >= f[0] && item <= f[1]; });
}

QString SignatureElement(const QString &URI, bool AddX509Data, const QString &IdSignature,
                         const QString &IdSignatureValue, TDFeSSLDigestAlg digest)
{
    const QString dsig = u"http://www.w3.org/2000/09/xmldsig#"_s;
    const QString c14n = u"http://www.w3.org/TR/2001/REC-xml-c14n-20010315"_s;
    QString metodo = dsig + u"rsa-sha1"_s, resumo = dsig + u"sha1"_s;
    if (digest == dgstSHA256) {
        metodo = u"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"_s;
        resumo = u"http://www.w3.org/2001/04/xmlenc#sha256"_s;
    } else if (digest == dgstSHA512) {
        metodo = u"http://www.w3.org/2001/04/xmldsig-more#rsa-sha512"_s;
        resumo = u"http://www.w3.org/2001/04/xmlenc#sha512"_s;
    }
    const auto vazio = [](const QString &tag, const QString &algoritmo) {
        return u'<' + tag + u" Algorithm=\""_s + algoritmo + u"\" />"_s;
    };
    return u"<Signature xmlns=\""_s + dsig + u'"' + IdSignature + u"><SignedInfo>"_s +
           vazio(u"CanonicalizationMethod"_s, c14n) + vazio(u"SignatureMethod"_s, metodo) + u"<Reference URI=\""_s +
           (URI.isEmpty() ? QString() : u'#' + URI) + u"\"><Transforms>"_s +
           vazio(u"Transform"_s, dsig + u"enveloped-signature"_s) + vazio(u"Transform"_s, c14n) + u"</Transforms>"_s +
           vazio(u"DigestMethod"_s, resumo) + u"<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue"_s +
           IdSignatureValue + u"></SignatureValue><KeyInfo>"_s +
           (AddX509Data ? u"<X509Data><X509Certificate></X509Certificate></X509Data>"_s : QString()) +
           u"</KeyInfo></Signature>"_s;
}

QString EncontrarURI(const QString &xml, const QString &docElement, const QString &IdAttr)
{
    const QString atributo = IdAttr.isEmpty() ? u"Id"_s : IdAttr;
    qsizetype inicio = 0;
    if (!docElement.isEmpty()) {
        inicio = xml.indexOf(u'<' + docElement);
        if (inicio < 0)
            return {};
    }
    const qsizetype pos = xml.indexOf(atributo + u'=', inicio);
    if (pos < 0)
        return {};
    const qsizetype abre = xml.indexOf(u'"', pos + 2);
    if (abre < 0)
        throw base::Error(u"Não encontrei inicio do URI: aspas inicial"_s);
    const qsizetype fecha = xml.indexOf(u'"', abre + 1);
    if (fecha < 0)
        throw base::Error(u"Não encontrei inicio do URI: aspas final"_s);
    return xml.mid(abre + 1, fecha - abre - 1);
}

QString ExtrairElementoComNamespace(const QString &xml, const QString &elemento, const QString &namespaceURI)
{
    QString declaracao;
    if (const qsizetype i = xml.indexOf(u"<?"_s), f = xml.indexOf(u"?>"_s); i >= 0 && f > i)
        declaracao = xml.mid(i, f - i + 2);
    const QString fim = u"</"_s + elemento + u'>';
    QString resultado;
    const QString comNamespace = u'<' + elemento + u" xmlns"_s;
    if (const qsizetype i = xml.indexOf(comNamespace), f = xml.indexOf(fim, i); i >= 0 && f > i) {
        resultado = xml.mid(i, f + fim.size() - i);
    } else {
        const QRegularExpression abertura(u"<"_s + QRegularExpression::escape(elemento) + u"(\\s[^>]*)?>"_s,
                                          QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = abertura.match(xml);
        const qsizetype f2 = m.hasMatch() ? xml.indexOf(fim, m.capturedEnd(), Qt::CaseInsensitive) : -1;
        const QString conteudo = f2 >= 0 ? xml.mid(m.capturedEnd(), f2 - m.capturedEnd()) : QString();
        if (!conteudo.isEmpty())
            resultado = u'<' + elemento + u" xmlns=\""_s + namespaceURI + u"\">"_s + conteudo + fim;
    }
    return resultado.isEmpty() ? resultado : declaracao + resultado;
}

QString FormatarNumeroComPontos(const QString &numero)
{
    const QString n = numero.trimmed().rightJustified(9, u'0');
    return n.left(3) + u'.' + n.mid(3, 3) + u'.' + n.mid(6);
}

QString CompletarZerosEsquerda3(bool completar, const QString &codigo)
{
    const QString c = codigo.trimmed();
    if (completar && ValidarNumeros(c) && c.size() < 3)
        return c.rightJustified(3, u'0');
    return c;
}

} // namespace docfiscal
