// TRede: the network settings of a SAT device (wired or wireless, addressing, proxy) and the
// device's configuration XML (root config) that TRedeW writes and TRedeR reads.
#pragma once

#include "documents/dfe/Gerador.h"
#include "documents/dfe/Leitor.h"

#include <QByteArray>
#include <QString>

namespace docfiscal {

enum TTipoInterface { infETHE, infWIFI };
enum TSegSemFio { segNONE, segWEP, segWPA, segWPA2, segWPA_PERSONAL, segWPA_ENTERPRISE };
enum TTipoLan { lanDHCP, lanPPPoE, lanIPFIX };

// The XML codes; reading ignores letter case, and an unknown code gives the first member with ok false.
QString TipoInterfaceToStr(TTipoInterface v);
TTipoInterface StrToTipoInterface(bool &ok, const QString &s);
QString SegSemFioToStr(TSegSemFio v);
TSegSemFio StrToSegSemFio(bool &ok, const QString &s);
QString TipoLanToStr(TTipoLan v);
TTipoLan StrToTipoLan(bool &ok, const QString &s);

class TRede {
public:
    // Constructed cleared: every field holds its value after Clear.
    TRede() = default;

    TTipoInterface tipoInter = infETHE;
    QString SSID;
    TSegSemFio seg = segNONE;
    QString codigo; // the wireless pass phrase or key
    TTipoLan tipoLan = lanDHCP;
    QString lanIP, lanMask, lanGW, lanDNS1, lanDNS2;
    QString usuario, senha; // PPPoE
    int proxy = 0;          // 0 none, 1 configured, 2 transparent
    QString proxy_ip;
    int proxy_porta = 0;
    QString proxy_user, proxy_senha;

    void Clear() { *this = TRede(); }

    // The configuration XML, indented, in UTF-8 with its declaration.
    QByteArray AsXMLString() const;
    // Reads a configuration XML into the model (cleared first).
    void SetXMLString(const QByteArray &AValue);
    bool LoadFromFile(const QString &CaminhoArquivo);
    // `ApenasTagsAplicacao` has no effect: the configuration has one form.
    bool SaveToFile(const QString &CaminhoArquivo, bool ApenasTagsAplicacao = false) const;
};

class TRedeW {
public:
    explicit TRedeW(const TRede &rede) : Rede(rede) {}

    dfe::TGerador Gerador;
    const TRede &Rede;
    dfe::TGeradorOpcoes &Opcoes() { return Gerador.Opcoes; }

    // True when no alert was raised; the XML, with the UTF-8 declaration, is in
    // Gerador.ArquivoFormatoXML.
    bool GerarXml();

private:
    // A pass phrase, user or password: written as given, only escaped.
    void credencial(const QString &ID, const QString &tag, int max, const QString &valor, const QString &descricao);
};

class TRedeR {
public:
    explicit TRedeR(TRede &rede) : Rede(rede) {}

    dfe::TLeitor Leitor;
    TRede &Rede;

    // Reads Leitor.Arquivo; a text without config leaves the model cleared. Always true.
    bool LerXml();

private:
    QString credencial(const QString &tag);
};

} // namespace docfiscal
