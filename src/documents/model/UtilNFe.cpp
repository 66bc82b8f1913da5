// Access-key building and the field checks of the NF-e writers.
#include "documents/model/UtilNFe.h"

#include "documents/model/FuncoesFiscais.h"
#include "platform/base/Clock.h"
#include "platform/fiscalutil/Endereco.h"
#include "platform/fiscalutil/Municipio.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

namespace {

// Mod-11 digit with weights 2..`pesoMaximo` from the rightmost digit leftwards, wrapping; 0 for a
// remainder of 0 or 1.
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
    QString chave = zeros(cUF, 2) + dataEmissao.toString(u"yyMM"_s) +
                    SomenteNumeros(CNPJCPF).rightJustified(14, u'0', true) + zeros(modelo, 2) + zeros(serie, 3) +
                    zeros(numero, 9) + zeros(tpEmis, 1);
    chave += digitoSite == -1 ? zeros(codigo, 8) : zeros(digitoSite, 1) + zeros(codigo, 7);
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

int CodigoPaisValido(int codigo)
{
    const QString c = zeros(codigo, 4);
    const int soma = c.at(0).digitValue() * 4 + c.at(1).digitValue() * 3 + c.at(2).digitValue() * 2;
    const int r = soma % 11;
    if ((r <= 1 && c.at(3) == u'0') || QString::number(11 - r) == c.mid(3, 1))
        return 1;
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

QString EscaparAtributoXML(const QString &valor)
{
    QString r = valor;
    r.replace(u'&', u"&amp;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s).replace(u'"', u"&quot;"_s);
    return r;
}

QString ElementoTextoXML(const QString &tag, const QString &valor)
{
    return u'<' + tag + u'>' + FiltrarTextoXML(false, valor, false, false) + u"</"_s + tag + u'>';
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
