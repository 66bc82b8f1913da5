// The SAT network settings: codes, the configuration XML written and read, files.
#include "documents/model/Rede.h"

#include "documents/model/CFeTexto.h"
#include "documents/dfe/CamposXML.h"
#include "documents/dfe/FuncoesFiscais.h"

#include <iterator>

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

namespace {

// The enum value is the index into the table. A value outside it, including a negative one, which
// becomes huge as size_t, gives an empty text instead of reading past the end.
template <typename E, std::size_t N>
QString paraTexto(E v, const char16_t *const (&codigos)[N])
{
    return (std::size_t(v) < N) ? QString::fromUtf16(codigos[v]) : QString();
}

// The position of the matching code becomes the enum value; " wifi " matches the second interface
// code and gives infWIFI. Without a match the result is the first member, so only ok tells it from
// a real first code.
template <typename E, std::size_t N>
E deTexto(bool &ok, const QString &s, const char16_t *const (&codigos)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        if (QString::compare(s.trimmed(), QStringView(codigos[i]), Qt::CaseInsensitive) == 0) {
            ok = true;
            return E(i);
        }
    ok = false;
    return E(0);
}

// The three tables must keep the order of their enums in the header: a member added or moved there
// needs the same change here, or settings are written under another code.
constexpr const char16_t *kInterfaces[] = {u"ETHE", u"WIFI"};
constexpr const char16_t *kSeguranca[] = {u"", u"WEP", u"WPA", u"WPA2", u"WPAPERSONAL", u"WPAENTERPRISE"};
constexpr const char16_t *kLan[] = {u"DHCP", u"PPPoE", u"IPFIX"};

} // namespace

QString TipoInterfaceToStr(TTipoInterface v) { return paraTexto(v, kInterfaces); }
// The enum type is named explicitly because it appears only in the return type of deTexto, where
// the compiler cannot deduce it.
TTipoInterface StrToTipoInterface(bool &ok, const QString &s) { return deTexto<TTipoInterface>(ok, s, kInterfaces); }
QString SegSemFioToStr(TSegSemFio v) { return paraTexto(v, kSeguranca); }
TSegSemFio StrToSegSemFio(bool &ok, const QString &s) { return deTexto<TSegSemFio>(ok, s, kSeguranca); }
QString TipoLanToStr(TTipoLan v) { return paraTexto(v, kLan); }
TTipoLan StrToTipoLan(bool &ok, const QString &s) { return deTexto<TTipoLan>(ok, s, kLan); }

// ---- writing ---------------------------------------------------------------------------------------

void TRedeW::credencial(const QString &ID, const QString &tag, int max, const QString &valor, const QString &descricao)
{
    // The text clean-up of ordinary fields (trim, accents, runs of blanks) would change the
    // secret and lock the device out of the network; the size is checked on the value itself.
    if (valor.isEmpty())
        return;
    // A value that is too long is still written in full; the alert makes GerarXml return false.
    if (valor.size() > max)
        Gerador.wAlerta(ID, tag, descricao, u"Tamanho maior que o máximo permitido"_s);
    // The limit passed here applies to the escaped text, which is longer than the value: an
    // ampersand becomes five characters, so 64 of them take 320, which is 5 times 64.
    Gerador.wCampo(tcStrOrig, ID, tag, 0, 5 * max, 0, valor.toHtmlEscaped(), descricao, false);
}

bool TRedeW::GerarXml()
{
    IniciarComDeclaracaoUTF8(Gerador);

    const TRede &r = Rede;
    Gerador.wGrupo(u"config"_s);
    Gerador.wCampo(tcStr, u"C01"_s, u"tipoInter"_s, 1, 4, 1, TipoInterfaceToStr(r.tipoInter),
                   u"Tipo de interface de rede utilizada pelo Equipamento"_s);
    // Only the fields of the chosen interface are written. An SSID or key still in the model while
    // tipoInter is infETHE stays out of the XML, and a later read does not bring it back.
    if (r.tipoInter == infWIFI) {
        Gerador.wCampo(tcStr, u"C02"_s, u"SSID"_s, 1, 32, 0, r.SSID, u"Nome da rede sem fio do estabelecimento"_s);
        Gerador.wCampo(tcStr, u"C03"_s, u"seg"_s, 1, 25, 0, SegSemFioToStr(r.seg),
                       u"Se a rede sem fio possui algum tipo de segurança"_s);
        credencial(u"C04"_s, u"codigo"_s, 64, r.codigo, u"Frase ou chave de acesso à rede sem fio"_s);
    }
    Gerador.wCampo(tcStr, u"C05"_s, u"tipoLan"_s, 1, 8, 1, TipoLanToStr(r.tipoLan), u"Tipo de Rede LAN utilizada"_s);
    // The addressing works the same way: PPPoE writes user and password, IPFIX the fixed
    // addresses, and DHCP adds nothing after tipoLan.
    if (r.tipoLan == lanPPPoE) {
        credencial(u"C11"_s, u"usuario"_s, 64, r.usuario, u"Se a rede necessitar de usuário para obtenção do endereço IP"_s);
        credencial(u"C12"_s, u"senha"_s, 64, r.senha, u"Se a rede necessitar de senha para obtenção do endereço IP"_s);
    }
    if (r.tipoLan == lanIPFIX) {
        Gerador.wCampo(tcStr, u"C06"_s, u"lanIP"_s, 1, 15, 0, r.lanIP, u"Endereço IP"_s);
        Gerador.wCampo(tcStr, u"C07"_s, u"lanMask"_s, 1, 15, 0, r.lanMask, u"Máscara de sub-rede"_s);
        Gerador.wCampo(tcStr, u"C08"_s, u"lanGW"_s, 1, 15, 0, r.lanGW, u"Gateway Padrão"_s);
        Gerador.wCampo(tcStr, u"C09"_s, u"lanDNS1"_s, 1, 15, 0, r.lanDNS1, u"DNS preferencial"_s);
        Gerador.wCampo(tcStr, u"C10"_s, u"lanDNS2"_s, 1, 15, 0, r.lanDNS2, u"DNS alternativo"_s);
    }
    Gerador.wCampo(tcInt, u"C13"_s, u"proxy"_s, 1, 1, 1, r.proxy,
                   u"0= Não usa proxy, 1= Proxy com configuração, 2= Proxy transparente"_s);
    // Modes 1 and 2 both write the proxy fields; with 0 only the mode itself appears.
    if (r.proxy > 0) {
        Gerador.wCampo(tcStr, u"C14"_s, u"proxy_ip"_s, 1, 15, 0, r.proxy_ip, u"Endereço IP do Servidor Proxy"_s);
        Gerador.wCampo(tcInt, u"C15"_s, u"proxy_porta"_s, 1, 5, 0, r.proxy_porta, u"Porta TCP do Servidor Proxy"_s);
        credencial(u"C16"_s, u"proxy_user"_s, 64, r.proxy_user, u"Se o proxy necessitar de usuário para navegação"_s);
        credencial(u"C17"_s, u"proxy_senha"_s, 64, r.proxy_senha, u"Se o proxy necessitar de senha para navegação"_s);
    }
    Gerador.wGrupo(u"/config"_s);
    // An alert does not discard the XML: the text is complete in the generator even when this
    // returns false.
    return Gerador.ListaDeAlertas.isEmpty();
}

// The result of GerarXml is not passed on and the alerts go away with the local writer. A caller
// that needs them has to use TRedeW directly.
QByteArray TRede::AsXMLString() const
{
    TRedeW escritor(*this);
    escritor.Opcoes().IdentarXML = true;
    escritor.Opcoes().TamanhoIdentacao = 3;
    escritor.GerarXml();
    return escritor.Gerador.ArquivoFormatoXML.toUtf8();
}

bool TRede::SaveToFile(const QString &CaminhoArquivo, bool) const
{
    QByteArray xml = AsXMLString();
    // The line end is added only when missing, so the file does not finish with two.
    if (!xml.endsWith("\r\n"))
        xml += "\r\n";
    GravarArquivoXML(CaminhoArquivo, xml);
    return true;
}

// ---- reading ---------------------------------------------------------------------------------------

QString TRedeR::credencial(const QString &tag)
{
    // The element's text exactly, blanks at either end included, with only the escaping undone.
    const QString grupo = Leitor.Grupo;
    // Matches only an opening tag without attributes. If that or the closing tag is not found, the
    // credential reads as empty.
    const QString abre = u'<' + tag + u'>';
    const qsizetype inicio = grupo.indexOf(abre);
    if (inicio < 0)
        return {};
    const qsizetype fim = grupo.indexOf(u"</"_s + tag + u'>', inicio);
    if (fim < 0)
        return {};
    const qsizetype de = inicio + abre.size();
    const QString bruto = grupo.mid(de, fim - de);
    // The decoding trims; the blanks at the ends are part of the secret and put back.
    qsizetype antes = 0;
    while (antes < bruto.size() && bruto.at(antes).isSpace())
        ++antes;
    // A value made only of blanks is returned as it stands. This exit also protects the next loop,
    // which has no bound of its own and relies on meeting a character that is not blank.
    if (antes == bruto.size())
        return bruto;
    qsizetype depois = 0;
    while (bruto.at(bruto.size() - 1 - depois).isSpace())
        ++depois;
    // For two blanks, "ab" and one blank, antes is 2 and depois is 1, so the three parts give back
    // the original text. This depends on the decoding trimming both ends; if it kept them, the
    // blanks would be doubled.
    return bruto.left(antes) + ReverterFiltroTextoXML(bruto) + bruto.right(depois);
}

bool TRedeR::LerXml()
{
    Rede.Clear();
    // Must come before the reads below: it selects the config group, which credencial then takes
    // from Leitor.Grupo.
    if (Leitor.rExtrai(1, u"config"_s).isEmpty())
        return true;
    bool ok = false;
    TRede &r = Rede;
    // ok is not looked at afterwards: an unknown code simply leaves the first member, here
    // infETHE.
    r.tipoInter = StrToTipoInterface(ok, LerTexto(Leitor, u"tipoInter"_s));
    r.SSID = LerTexto(Leitor, u"SSID"_s);
    r.seg = StrToSegSemFio(ok, LerTexto(Leitor, u"seg"_s));
    // Keys, users and passwords go through credencial and not LerTexto, so that blanks at their
    // ends survive a write followed by a read.
    r.codigo = credencial(u"codigo"_s);
    r.tipoLan = StrToTipoLan(ok, LerTexto(Leitor, u"tipoLan"_s));
    r.lanIP = LerTexto(Leitor, u"lanIP"_s);
    r.lanMask = LerTexto(Leitor, u"lanMask"_s);
    r.lanGW = LerTexto(Leitor, u"lanGW"_s);
    r.lanDNS1 = LerTexto(Leitor, u"lanDNS1"_s);
    r.lanDNS2 = LerTexto(Leitor, u"lanDNS2"_s);
    r.usuario = credencial(u"usuario"_s);
    r.senha = credencial(u"senha"_s);
    r.proxy = LerInteiro(Leitor, u"proxy"_s);
    r.proxy_ip = LerTexto(Leitor, u"proxy_ip"_s);
    r.proxy_porta = LerInteiro(Leitor, u"proxy_porta"_s);
    r.proxy_user = credencial(u"proxy_user"_s);
    r.proxy_senha = credencial(u"proxy_senha"_s);
    return true;
}

void TRede::SetXMLString(const QByteArray &AValue)
{
    // The reader holds a reference to this object, so LerXml clears and fills it directly and
    // nothing has to be copied back.
    TRedeR leitor(*this);
    leitor.Leitor.Arquivo = TextoXMLParaLeitura(AValue);
    leitor.LerXml();
}

bool TRede::LoadFromFile(const QString &CaminhoArquivo)
{
    // A file whose text has no config element still ends in true, with the settings cleared, so
    // the result does not tell whether settings were found.
    SetXMLString(LerArquivoXML(CaminhoArquivo));
    return true;
}

} // namespace docfiscal
