// The component settings: defaults, limits, what is pushed to the SSL object, and the ini form.
#include "documents/dfe/Configuracoes.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/DAZuDFe.h"
#include "platform/base/Encoding.h"
#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"
#include "platform/security/SecretStore.h"

#include <QDir>
#include <QFile>

namespace dfe {

using namespace Qt::StringLiterals;

namespace {

// The ini section of the three library choices; the other general settings go to the section named
// by SessaoIni.
const QString kDFe = u"DFe"_s;
// Used by FormatoAlerta() when the configured text holds none of the placeholders.
const QString kFormatoAlertaPadrao = u"TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."_s;


// Printable text (line breaks aside): what a password, CSRT or CSC decodes to, as opposed to the
// bytes a clear value gives when taken for Base64.
std::optional<QString> textoLegivel(const QByteArray &bytes)
{
    const std::optional<QString> texto = base::fromUnicode(bytes);
    // An empty result counts as not legible, so LerSegredoIni goes on to the next form instead of
    // returning an empty secret.
    if (!texto || texto->isEmpty())
        return std::nullopt;
    // One unprintable character refuses the whole text; control characters, tabs and line breaks
    // among them.
    for (QChar c : *texto)
        if (!c.isPrint())
            return std::nullopt;
    return texto;
}

std::optional<QByteArray> base64Estrito(const QString &texto)
{
    const auto r = QByteArray::fromBase64Encoding(texto.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The length test also refuses unpadded text that uses only Base64 characters: "senha" has 5
    // characters, so it is not taken for Base64.
    if (!r || texto.size() % 4 != 0)
        return std::nullopt;
    return r.decoded;
}

} // namespace

QByteArray CifraXorAntiga(const QByteArray &dados, const QByteArray &chave)
{
    // Without a key the bytes pass unchanged; this also keeps the modulo below from dividing by
    // zero.
    if (chave.isEmpty())
        return dados;
    QByteArray r = dados;
    // The key repeats over the data: with a 3-byte key, byte 4 is combined with key byte 1.
    for (qsizetype i = 0; i < r.size(); ++i)
        r[i] = char(r.at(i) ^ chave.at(i % chave.size()));
    return r;
}

// Does not look at ChaveCryptINI: the caller decides whether the secret is written at all.
QString GravarSegredoIni(const QString &valor)
{
    return security::protectSecret(valor);
}

// Tries the stored forms from the most to the least recognisable: protected, enciphered under the
// old key, Base64 alone, clear. The older forms carry no mark, so a decoding is accepted only when
// it gives legible text.
QString LerSegredoIni(const QString &armazenado, const QByteArray &chaveAntiga)
{
    if (armazenado.isEmpty() || security::isProtectedSecret(armazenado))
        return security::readSecret(armazenado);
    if (const std::optional<QByteArray> bytes = base64Estrito(armazenado)) {
        if (!chaveAntiga.isEmpty())
            if (const auto texto = textoLegivel(CifraXorAntiga(*bytes, chaveAntiga)))
                return *texto;
        if (const auto texto = textoLegivel(*bytes))
            return *texto;
    }
    // Not Base64, or Base64 of nothing legible: the value is taken as clear text and returned as
    // stored.
    return armazenado;
}

// ---- group base

TDFeSSL *TGrupoConf::ssl() const
{
    // Settings without an owner give null, so each setter tests the result before pushing a value.
    return fpConfiguracoes && fpConfiguracoes->Owner() ? &fpConfiguracoes->Owner()->SSL() : nullptr;
}

// Unlike ssl(), this needs the group to belong to a settings object. The reference follows later
// changes to SessaoIni.
const QString &TGrupoConf::sessao() const
{
    return fpConfiguracoes->SessaoIni;
}

// ---- TGeralConf

void TGeralConf::SetSSLLib(TSSLLib valor)
{
    // Indexed by the TSSLLib value, so the rows must keep the enum's order and agree with the
    // combinations in recalcularSSLLib.
    static constexpr struct {
        TSSLCryptLib cript;
        TSSLHttpLib http;
        TSSLXmlSignLib xml;
    } kLinhas[] = {{cryNone, httpNone, xsNone},
                   {cryOpenSSL, httpOpenSSL, xsLibXml2},
                   {cryCapicom, httpWinINet, xsMsXmlCapicom},
                   {cryCapicom, httpIndy, xsMsXmlCapicom},
                   {cryWinCrypt, httpWinHttp, xsLibXml2}};
    // The three setters below each call recalcularSSLLib; the flag makes those calls return at
    // once, so no half-changed combination is evaluated.
    m_definindoSSLLib = true;
    // libCustom has no row: the three libraries stay as they are and only the label changes.
    if (valor != libCustom) {
        const auto &l = kLinhas[valor];
        SetSSLCryptLib(l.cript);
        SetSSLHttpLib(l.http);
        SetSSLXmlSignLib(l.xml);
    }
    m_definindoSSLLib = false;
    m_sslLib = valor;
}

// Like the two setters after it, keeps the value even without an SSL object, pushes it when there
// is one, then derives SSLLib again.
void TGeralConf::SetSSLCryptLib(TSSLCryptLib valor)
{
    m_cryptLib = valor;
    if (TDFeSSL *s = ssl())
        s->SSLCryptLib = valor;
    recalcularSSLLib();
}

void TGeralConf::SetSSLHttpLib(TSSLHttpLib valor)
{
    m_httpLib = valor;
    if (TDFeSSL *s = ssl())
        s->SSLHttpLib = valor;
    recalcularSSLLib();
}

void TGeralConf::SetSSLXmlSignLib(TSSLXmlSignLib valor)
{
    m_xmlSignLib = valor;
    if (TDFeSSL *s = ssl())
        s->SSLXmlSignLib = valor;
    recalcularSSLLib();
}

// The reverse of the table in SetSSLLib: finds the name of the current three libraries. A mix that
// matches no row, such as cryWinCrypt with httpOpenSSL and xsLibXml2, becomes libCustom.
void TGeralConf::recalcularSSLLib()
{
    if (m_definindoSSLLib)
        return;
    const auto e = [this](TSSLCryptLib c, TSSLHttpLib h, TSSLXmlSignLib x) {
        return m_cryptLib == c && m_httpLib == h && m_xmlSignLib == x;
    };
    if (e(cryNone, httpNone, xsNone))
        m_sslLib = libNone;
    else if (e(cryOpenSSL, httpOpenSSL, xsLibXml2))
        m_sslLib = libOpenSSL;
    else if (e(cryCapicom, httpWinINet, xsMsXmlCapicom))
        m_sslLib = libCapicom;
    else if (e(cryCapicom, httpIndy, xsMsXmlCapicom))
        m_sslLib = libCapicomDelphiSoap;
    else if (e(cryWinCrypt, httpWinHttp, xsLibXml2))
        m_sslLib = libWinCrypt;
    else
        m_sslLib = libCustom;
}

// Goes through the text code, so the result is the number in that code rather than the enum's
// position.
int TGeralConf::FormaEmissaoCodigo() const
{
    return dfe::TipoEmissaoToStr(FormaEmissao).toInt();
}

QString TGeralConf::FormatoAlerta() const
{
    static const QString kMarcas[] = {u"%TAGNIVEL%"_s, u"%TAG%"_s, u"%ID%"_s, u"%MSG%"_s, u"%DESCRICAO%"_s};
    // One placeholder is enough: "%MSG%" alone is kept, while an empty text or plain "Erro" gives
    // the default pattern.
    for (const QString &marca : kMarcas)
        if (m_formatoAlerta.contains(marca))
            return m_formatoAlerta;
    return kFormatoAlertaPadrao;
}

void TGeralConf::Assign(const TGeralConf &o)
{
    // The setters, not plain copies, so that this component's own SSL object gets the values too.
    // SSLLib is not copied but derived from the three.
    SetSSLCryptLib(o.m_cryptLib);
    SetSSLHttpLib(o.m_httpLib);
    SetSSLXmlSignLib(o.m_xmlSignLib);
    FormaEmissao = o.FormaEmissao;
    Salvar = o.Salvar;
    ExibirErroSchema = o.ExibirErroSchema;
    // Copies the raw text, so a pattern left empty stays empty here and still falls back to the
    // default when read.
    m_formatoAlerta = o.m_formatoAlerta;
    RetirarAcentos = o.RetirarAcentos;
    RetirarEspacos = o.RetirarEspacos;
    IdentarXML = o.IdentarXML;
    ValidarDigest = o.ValidarDigest;
}

void TGeralConf::GravarIni(base::IniFile &ini) const
{
    ini.writeInteger(kDFe, u"SSLCryptLib"_s, m_cryptLib);
    ini.writeInteger(kDFe, u"SSLHttpLib"_s, m_httpLib);
    ini.writeInteger(kDFe, u"SSLXmlSignLib"_s, m_xmlSignLib);
    const QString s = sessao();
    // Without a section name only the library choices are stored; LerIni stops at the same point.
    if (s.isEmpty())
        return;
    ini.writeInteger(s, u"FormaEmissao"_s, FormaEmissao);
    ini.writeBool(s, u"SalvarGer"_s, Salvar);
    ini.writeBool(s, u"ExibirErroSchema"_s, ExibirErroSchema);
    // Writes the effective pattern, so the default is spelled out in the ini when none was set.
    ini.writeString(s, u"FormatoAlerta"_s, FormatoAlerta());
    ini.writeBool(s, u"RetirarAcentos"_s, RetirarAcentos);
    ini.writeBool(s, u"RetirarEspacos"_s, RetirarEspacos);
    ini.writeBool(s, u"IdentarXML"_s, IdentarXML);
    ini.writeBool(s, u"ValidarDigest"_s, ValidarDigest);
}

void TGeralConf::LerIni(const base::IniFile &ini)
{
    // Each current value serves as the default, so a missing key changes nothing. Numbers outside
    // the enum's range are clamped before the cast: -1 becomes 0, and 99 becomes cryWinCrypt.
    SetSSLCryptLib(TSSLCryptLib(qBound(0, ini.readInteger(kDFe, u"SSLCryptLib"_s, m_cryptLib), int(cryWinCrypt))));
    SetSSLHttpLib(TSSLHttpLib(qBound(0, ini.readInteger(kDFe, u"SSLHttpLib"_s, m_httpLib), int(httpIndy))));
    SetSSLXmlSignLib(TSSLXmlSignLib(qBound(0, ini.readInteger(kDFe, u"SSLXmlSignLib"_s, m_xmlSignLib), int(xsLibXml2))));
    const QString s = sessao();
    if (s.isEmpty())
        return;
    // Clamped like the libraries above, with teOffLine as the upper limit.
    FormaEmissao = dfe::TpcnTipoEmissao(qBound(0, ini.readInteger(s, u"FormaEmissao"_s, FormaEmissao), int(dfe::teOffLine)));
    Salvar = ini.readBool(s, u"SalvarGer"_s, Salvar);
    ExibirErroSchema = ini.readBool(s, u"ExibirErroSchema"_s, ExibirErroSchema);
    m_formatoAlerta = ini.readString(s, u"FormatoAlerta"_s, m_formatoAlerta);
    RetirarAcentos = ini.readBool(s, u"RetirarAcentos"_s, RetirarAcentos);
    RetirarEspacos = ini.readBool(s, u"RetirarEspacos"_s, RetirarEspacos);
    IdentarXML = ini.readBool(s, u"IdentarXML"_s, IdentarXML);
    ValidarDigest = ini.readBool(s, u"ValidarDigest"_s, ValidarDigest);
}

} // namespace dfe
