// Web services, certificate, files and technical-responsible settings, and the settings object.
#include "documents/dfe/Configuracoes.h"

#include "documents/dfe/DAZuDFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Encoding.h"
#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dfe {

using namespace Qt::StringLiterals;

namespace {

// Keeps the web service, certificate and technical-responsible settings, mirrors some of them in
// the SSL object, and copies them between objects or to and from an INI file. TConfiguracoes
// builds the five groups and passes Assign, GravarIni and LerIni on to them in a fixed order. The
// groups reach back through fpConfiguracoes for ChaveCryptINI, so that key has to be set before
// saving or loading. The DFe and Proxy sections are written regardless of the session, while other
// values go into the section that sessao() names and are skipped when that name is empty.
const QString kDFe = u"DFe"_s;
const QString kProxy = u"Proxy"_s;


// Matches exactly, so the caller must pass trimmed capitals: "SP" gives 35, "sp" gives 0. No entry
// has code 0, which lets SetUF take it as the sign of an unknown state. The same pairs stand in
// kUFs of Conversao.cpp and must be kept equal.
int codigoDaUF(const QString &uf)
{
    static constexpr struct {
        char16_t sigla[3];
        int codigo;
    } kUFs[] = {{u"AC", 12}, {u"AL", 27}, {u"AP", 16}, {u"AM", 13}, {u"BA", 29}, {u"CE", 23}, {u"DF", 53},
                {u"ES", 32}, {u"GO", 52}, {u"MA", 21}, {u"MT", 51}, {u"MS", 50}, {u"MG", 31}, {u"PA", 15},
                {u"PB", 25}, {u"PR", 41}, {u"PE", 26}, {u"PI", 22}, {u"RJ", 33}, {u"RN", 24}, {u"RS", 43},
                {u"RO", 11}, {u"RR", 14}, {u"SC", 42}, {u"SP", 35}, {u"SE", 28}, {u"TO", 17}};
    for (const auto &u : kUFs)
        if (uf == QStringView(u.sigla))
            return u.codigo;
    return 0;
}

// Stores the value and reports whether it differed. The setters touch the SSL object on true
// alone, so setting an equal value does not drop a loaded certificate.
template <typename T>
bool muda(T &campo, const T &valor)
{
    if (campo == valor)
        return false;
    campo = valor;
    return true;
}

} // namespace

// ---- TWebServicesConf

void TWebServicesConf::SetUF(const QString &valor)
{
    // Normalised before the lookup: " sp " becomes "SP" and gives 35. Both fields are assigned
    // after the check, so a rejected state, empty text included, leaves the former pair intact.
    const QString uf = valor.trimmed().toUpper();
    const int codigo = codigoDaUF(uf);
    // A state that is not taken would send every document and service to the state set before.
    if (codigo == 0)
        throw EDAZuDFeException(u"UF inválida: \""_s + valor + u'"');
    m_uf = uf;
    m_ufCodigo = codigo;
}

// The field keeps the value even when ssl() gives null. The other proxy, timeout and SSL type
// setters follow the same pattern.
void TWebServicesConf::SetProxyHost(const QString &valor)
{
    if (muda(m_proxyHost, valor))
        if (TDFeSSL *s = ssl())
            s->ProxyHost = valor;
}

void TWebServicesConf::SetProxyPort(const QString &valor)
{
    if (muda(m_proxyPort, valor))
        if (TDFeSSL *s = ssl())
            s->ProxyPort = valor;
}

void TWebServicesConf::SetProxyUser(const QString &valor)
{
    if (muda(m_proxyUser, valor))
        if (TDFeSSL *s = ssl())
            s->ProxyUser = valor;
}

void TWebServicesConf::SetProxyPass(const QString &valor)
{
    if (muda(m_proxyPass, valor))
        if (TDFeSSL *s = ssl())
            s->ProxyPass = valor;
}

void TWebServicesConf::SetTimeOut(int valor)
{
    if (muda(m_timeOut, valor))
        if (TDFeSSL *s = ssl())
            s->TimeOut = valor;
}

void TWebServicesConf::SetTimeOutPorThread(bool valor)
{
    if (muda(m_timeOutPorThread, valor))
        if (TDFeSSL *s = ssl())
            s->TimeOutPorThread = valor;
}

void TWebServicesConf::SetSSLType(TSSLType valor)
{
    if (muda(m_sslType, valor))
        if (TDFeSSL *s = ssl())
            s->SSLType = valor;
}

// Uses the setters where they exist, so that this object's own SSL object receives the changed
// values. SetUF comes first because it can throw, and then nothing in this group has been changed
// yet.
void TWebServicesConf::Assign(const TWebServicesConf &o)
{
    SetUF(o.m_uf);
    Ambiente = o.Ambiente;
    Visualizar = o.Visualizar;
    SetProxyHost(o.m_proxyHost);
    SetProxyPort(o.m_proxyPort);
    SetProxyUser(o.m_proxyUser);
    SetProxyPass(o.m_proxyPass);
    AguardarConsultaRet = o.AguardarConsultaRet;
    SetTentativas(o.m_tentativas);
    SetIntervaloTentativas(o.m_intervalo);
    AjustaAguardaConsultaRet = o.AjustaAguardaConsultaRet;
    Salvar = o.Salvar;
    Params = o.Params;
    SetTimeOut(o.m_timeOut);
    SetTimeOutPorThread(o.m_timeOutPorThread);
    QuebradeLinha = o.QuebradeLinha;
    TimeZoneConf = o.TimeZoneConf;
    SetSSLType(o.m_sslType);
    ResourceName = o.ResourceName;
}

void TWebServicesConf::GravarIni(base::IniFile &ini) const
{
    ini.writeString(kDFe, u"UF"_s, m_uf);
    ini.writeInteger(kDFe, u"TimeZone.Modo"_s, TimeZoneConf.ModoDeteccao);
    ini.writeString(kDFe, u"TimeZone.Str"_s, TimeZoneConf.TimeZoneStr);
    ini.writeString(kProxy, u"Servidor"_s, m_proxyHost);
    ini.writeString(kProxy, u"Porta"_s, m_proxyPort);
    ini.writeString(kProxy, u"Usuario"_s, m_proxyUser);
    // Without a key the password is left out, and an entry already in ini stays as it is.
    if (!fpConfiguracoes->ChaveCryptINI.isEmpty())
        ini.writeString(kProxy, u"Senha"_s, GravarSegredoIni(m_proxyPass));
    const QString s = sessao();
    if (s.isEmpty())
        return;
    ini.writeInteger(s, u"Ambiente"_s, Ambiente);
    ini.writeBool(s, u"Visualizar"_s, Visualizar);
    ini.writeInteger(s, u"AguardarConsultaRet"_s, int(AguardarConsultaRet));
    ini.writeInteger(s, u"Tentativas"_s, m_tentativas);
    ini.writeInteger(s, u"IntervaloTentativas"_s, int(m_intervalo));
    ini.writeBool(s, u"AjustaAguardaConsultaRet"_s, AjustaAguardaConsultaRet);
    ini.writeBool(s, u"SalvarWS"_s, Salvar);
    ini.writeInteger(s, u"Timeout"_s, m_timeOut);
    ini.writeBool(s, u"TimeoutPorThread"_s, m_timeOutPorThread);
    ini.writeString(s, u"QuebradeLinha"_s, QuebradeLinha);
    ini.writeInteger(s, u"SSLType"_s, m_sslType);
}

// Each read passes the current value as the default or is skipped, so a missing entry keeps what
// is set. Enum numbers are clamped before the cast: an Ambiente of 7 becomes 1, and -3 becomes 0.
void TWebServicesConf::LerIni(const base::IniFile &ini)
{
    SetUF(ini.readString(kDFe, u"UF"_s, m_uf));
    TimeZoneConf.ModoDeteccao = dfe::TTimeZoneModoDeteccao(
        qBound(0, ini.readInteger(kDFe, u"TimeZone.Modo"_s, TimeZoneConf.ModoDeteccao), int(dfe::tzManual)));
    TimeZoneConf.TimeZoneStr = ini.readString(kDFe, u"TimeZone.Str"_s, TimeZoneConf.TimeZoneStr);
    // The host has to be read before the password, because m_proxyHost may serve as the key below.
    SetProxyHost(ini.readString(kProxy, u"Servidor"_s, m_proxyHost));
    SetProxyPort(ini.readString(kProxy, u"Porta"_s, m_proxyPort));
    SetProxyUser(ini.readString(kProxy, u"Usuario"_s, m_proxyUser));
    // Older files enciphered the proxy password under the key, or, without one, under the host.
    const QByteArray chave =
        fpConfiguracoes->ChaveCryptINI.isEmpty() ? m_proxyHost.toUtf8() : fpConfiguracoes->ChaveCryptINI;
    if (ini.valueExists(kProxy, u"Senha"_s))
        SetProxyPass(LerSegredoIni(ini.readString(kProxy, u"Senha"_s, {}), chave));
    const QString s = sessao();
    if (s.isEmpty())
        return;
    Ambiente = dfe::TpcnTipoAmbiente(qBound(0, ini.readInteger(s, u"Ambiente"_s, Ambiente), 1));
    Visualizar = ini.readBool(s, u"Visualizar"_s, Visualizar);
    // Clamped before the cast to unsigned, which would turn -1 into a huge wait.
    AguardarConsultaRet = unsigned(qMax(0, ini.readInteger(s, u"AguardarConsultaRet"_s, int(AguardarConsultaRet))));
    SetTentativas(ini.readInteger(s, u"Tentativas"_s, m_tentativas));
    SetIntervaloTentativas(ini.readInteger(s, u"IntervaloTentativas"_s, int(m_intervalo)));
    AjustaAguardaConsultaRet = ini.readBool(s, u"AjustaAguardaConsultaRet"_s, AjustaAguardaConsultaRet);
    Salvar = ini.readBool(s, u"SalvarWS"_s, Salvar);
    SetTimeOut(ini.readInteger(s, u"Timeout"_s, m_timeOut));
    SetTimeOutPorThread(ini.readBool(s, u"TimeoutPorThread"_s, m_timeOutPorThread));
    QuebradeLinha = ini.readString(s, u"QuebradeLinha"_s, QuebradeLinha);
    SetSSLType(TSSLType(qBound(0, ini.readInteger(s, u"SSLType"_s, m_sslType), int(LT_SSHv2))));
}

// An empty result sends LerParams to the resource. It comes from a blank name, a missing file or a
// file without bytes; a file that exists but cannot be opened throws, so a configured table is not
// passed over silently.
QByteArray TWebServicesConf::LerParamsDoArquivo() const
{
    const QString nome = fpConfiguracoes->Arquivos().IniServicos().trimmed();
    if (nome.isEmpty() || !QFileInfo::exists(nome))
        return {};
    QFile f(nome);
    if (!f.open(QIODevice::ReadOnly))
        throw EDAZuDFeException(u"Erro ao ler o arquivo: "_s + nome);
    return f.readAll();
}

QByteArray TWebServicesConf::LerParamsDoRecurso() const
{
    QFile f(u":/dfe/"_s + ResourceName + u".ini"_s);
    if (!f.open(QIODevice::ReadOnly))
        throw EDAZuDFeException(u"Recurso não encontrado: "_s + ResourceName);
    return f.readAll();
}

void TWebServicesConf::LerParams()
{
    // The file on disk replaces the built-in table whole; the two are not merged.
    QByteArray bytes = LerParamsDoArquivo();
    if (bytes.isEmpty())
        bytes = LerParamsDoRecurso();
    // A table edited on Windows may be in its code page; one in UTF-8 stays UTF-8.
    Params = base::fromUnicodeOrWindows1252(bytes);
}

// ---- TCertificadosConf

void TCertificadosConf::SetURLPFX(const QString &valor)
{
    // The new source is handed over before the certificate is dropped, so a later load works from
    // the new value. The setters for the PFX file, its data and the password keep the same order.
    if (muda(m_urlPfx, valor))
        if (TDFeSSL *s = ssl()) {
            s->URLPFX = valor;
            s->DescarregarCertificado();
        }
}

void TCertificadosConf::SetArquivoPFX(const QString &valor)
{
    if (muda(m_arquivoPfx, valor))
        if (TDFeSSL *s = ssl()) {
            s->ArquivoPFX = valor;
            s->DescarregarCertificado();
        }
}

void TCertificadosConf::SetDadosPFX(const QByteArray &valor)
{
    if (muda(m_dadosPfx, valor))
        if (TDFeSSL *s = ssl()) {
            s->DadosPFX = valor;
            s->DescarregarCertificado();
        }
}

void TCertificadosConf::SetNumeroSerie(const QString &valor)
{
    // Compared and stored in one form, without spaces and in capitals: "12 ab 3f" becomes
    // "12AB3F", and the same number with other spacing counts as no change.
    QString n = valor;
    n.remove(u' ');
    if (muda(m_numeroSerie, n.toUpper().trimmed()))
        if (TDFeSSL *s = ssl())
            s->NumeroSerie = m_numeroSerie;
}

void TCertificadosConf::SetSenha(const QString &valor)
{
    if (muda(m_senha, valor))
        if (TDFeSSL *s = ssl()) {
            s->Senha = valor;
            s->DescarregarCertificado();
        }
}

void TCertificadosConf::Assign(const TCertificadosConf &o)
{
    SetURLPFX(o.m_urlPfx);
    SetArquivoPFX(o.m_arquivoPfx);
    SetDadosPFX(o.m_dadosPfx);
    SetNumeroSerie(o.m_numeroSerie);
    SetSenha(o.m_senha);
    VerificarValidade = o.VerificarValidade;
}

void TCertificadosConf::GravarIni(base::IniFile &ini) const
{
    ini.writeString(kDFe, u"URLPFX"_s, m_urlPfx);
    ini.writeString(kDFe, u"ArquivoPFX"_s, m_arquivoPfx);
    // The PFX is binary, so it is stored as Base64 text, which LerIni decodes.
    ini.writeString(kDFe, u"DadosPFX"_s, QString::fromLatin1(m_dadosPfx.toBase64()));
    ini.writeString(kDFe, u"NumeroSerie"_s, m_numeroSerie);
    if (!fpConfiguracoes->ChaveCryptINI.isEmpty())
        ini.writeString(kDFe, u"Senha"_s, GravarSegredoIni(m_senha));
    ini.writeBool(kDFe, u"VerificarValidade"_s, VerificarValidade);
}

void TCertificadosConf::LerIni(const base::IniFile &ini)
{
    SetURLPFX(ini.readString(kDFe, u"URLPFX"_s, m_urlPfx));
    SetArquivoPFX(ini.readString(kDFe, u"ArquivoPFX"_s, m_arquivoPfx));
    // Without this test a missing entry would decode to empty bytes and wipe the data already
    // held.
    if (ini.valueExists(kDFe, u"DadosPFX"_s))
        SetDadosPFX(QByteArray::fromBase64(ini.readString(kDFe, u"DadosPFX"_s, {}).toLatin1()));
    SetNumeroSerie(ini.readString(kDFe, u"NumeroSerie"_s, m_numeroSerie));
    if (ini.valueExists(kDFe, u"Senha"_s))
        SetSenha(LerSegredoIni(ini.readString(kDFe, u"Senha"_s, {}), fpConfiguracoes->ChaveCryptINI));
    VerificarValidade = ini.readBool(kDFe, u"VerificarValidade"_s, VerificarValidade);
}

// ---- TRespTecConf

void TRespTecConf::Assign(const TRespTecConf &o)
{
    IdCSRT = o.IdCSRT;
    CSRT = o.CSRT;
}

void TRespTecConf::GravarIni(base::IniFile &ini) const
{
    // The whole group lives in the session's section, so without a session name not even IdCSRT is
    // written.
    const QString s = sessao();
    if (s.isEmpty())
        return;
    ini.writeInteger(s, u"IdCSRT"_s, IdCSRT);
    if (!fpConfiguracoes->ChaveCryptINI.isEmpty())
        ini.writeString(s, u"CSRT"_s, GravarSegredoIni(CSRT));
}

void TRespTecConf::LerIni(const base::IniFile &ini)
{
    const QString s = sessao();
    if (s.isEmpty())
        return;
    IdCSRT = ini.readInteger(s, u"IdCSRT"_s, IdCSRT);
    if (ini.valueExists(s, u"CSRT"_s))
        CSRT = LerSegredoIni(ini.readString(s, u"CSRT"_s, {}), fpConfiguracoes->ChaveCryptINI);
}

// ---- TConfiguracoes

TConfiguracoes::TConfiguracoes(TDAZuDFe *owner) : m_owner(owner)
{
    // While this constructor runs, calls resolve to the factories of TConfiguracoes itself, even
    // if a derived class overrides them. Such a class gets its own groups only by creating them
    // again from its own constructor.
    CriarGrupos();
}

TConfiguracoes::TConfiguracoes(TDAZuDFe *owner, const QString &aSessaoIni) : TConfiguracoes(owner)
{
    // Set after the delegated constructor has built the groups, so a group's constructor cannot
    // rely on it.
    SessaoIni = aSessaoIni;
}

TConfiguracoes::~TConfiguracoes() = default;

void TConfiguracoes::CriarGrupos()
{
    // Running this again replaces the groups and destroys the former ones, so references to them
    // must not be kept across the call.
    m_geral = CriarGeralConf();
    m_webServices = CriarWebServicesConf();
    m_certificados = CriarCertificadosConf();
    m_arquivos = CriarArquivosConf();
    m_respTec = CriarRespTecConf();
}

std::unique_ptr<TGeralConf> TConfiguracoes::CriarGeralConf() { return std::make_unique<TGeralConf>(this); }
std::unique_ptr<TWebServicesConf> TConfiguracoes::CriarWebServicesConf() { return std::make_unique<TWebServicesConf>(this); }
std::unique_ptr<TCertificadosConf> TConfiguracoes::CriarCertificadosConf() { return std::make_unique<TCertificadosConf>(this); }
std::unique_ptr<TArquivosConf> TConfiguracoes::CriarArquivosConf() { return std::make_unique<TArquivosConf>(this); }
std::unique_ptr<TRespTecConf> TConfiguracoes::CriarRespTecConf() { return std::make_unique<TRespTecConf>(this); }

// Copies the contents of the groups and not the group objects, so references to them stay valid.
// SessaoIni and ChaveCryptINI are not copied here.
void TConfiguracoes::Assign(const TConfiguracoes &o)
{
    m_geral->Assign(*o.m_geral);
    m_webServices->Assign(*o.m_webServices);
    m_certificados->Assign(*o.m_certificados);
    m_arquivos->Assign(*o.m_arquivos);
    m_respTec->Assign(*o.m_respTec);
}

void TConfiguracoes::GravarIni(base::IniFile &ini) const
{
    m_geral->GravarIni(ini);
    m_webServices->GravarIni(ini);
    m_certificados->GravarIni(ini);
    m_arquivos->GravarIni(ini);
    m_respTec->GravarIni(ini);
}

// The order matters on failure: an unknown UF throws in the web services group, when the general
// group is already read and the certificate, file and technical-responsible groups are not.
void TConfiguracoes::LerIni(const base::IniFile &ini)
{
    m_geral->LerIni(ini);
    m_webServices->LerIni(ini);
    m_certificados->LerIni(ini);
    m_arquivos->LerIni(ini);
    m_respTec->LerIni(ini);
}

void TConfiguracoes::LerParams(const QString &NomeArqParams)
{
    if (!QFileInfo::exists(NomeArqParams))
        throw EDAZuDFeException(u"Arquivo de Parâmetro não encontrado: "_s + NomeArqParams);
    m_webServices->Params.clear();
}

} // namespace dfe
