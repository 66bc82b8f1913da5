// The SAT network settings: exactly the elements each interface, addressing and proxy choice
// writes, codes read in any letter case, credentials kept as given through writing and reading.
#include "documents/model/Rede.h"
#include "support/esquemas/EsquemasFiscais.h"

#include "../../support/Artifacts.h"
#include "../../support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace docfiscal;
using namespace Qt::StringLiterals;

namespace {

// The element names of the configuration, in order, without the declaration.
QStringList elementos(const QByteArray &xml)
{
    QStringList nomes;
    const QString texto = QString::fromUtf8(xml);
    // Starting at "<config>" skips the XML declaration, and a text without that element gives an
    // empty list. Each further step looks for the next "<", which is enough because a "<" inside a
    // value is written escaped.
    for (qsizetype i = texto.indexOf(u"<config>"_s); i >= 0; i = texto.indexOf(u'<', i + 1))
        if (texto.at(i + 1) != u'/') {
            const qsizetype fim = texto.indexOf(u'>', i);
            // Removing the slash lets an empty element count like a filled one:
            // "<config><seg/></config>" gives config and seg.
            nomes << texto.mid(i + 1, fim - i - 1).remove(u'/');
        }
    return nomes;
}

} // namespace

// A TRede that nobody has filled in already means cable, DHCP and no proxy. The comparison is
// exact to the byte, with CRLF line ends, three spaces of indentation and a line break after the
// closing tag.
TEST(SatRede, CaboComDHCPSemProxy_ExatamenteTresElementos)
{
    const TRede rede;
    const QByteArray xml = rede.AsXMLString();
    EXPECT_EQ(QString::fromUtf8(xml), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<config>\r\n"
                                      u"   <tipoInter>ETHE</tipoInter>\r\n   <tipoLan>DHCP</tipoLan>\r\n"
                                      u"   <proxy>0</proxy>\r\n</config>\r\n"_s);
    testsupport::guardaArtefato(u"sat/rede-cabo-dhcp.xml"_s, xml);
}

TEST(SatRede, CadaEscolha_SoOsElementosDela)
{
    struct Caso {
        const char *nome;
        TTipoInterface inter;
        TSegSemFio seg;
        TTipoLan lan;
        int proxy;
        QStringList esperado;
    };
    // Each row changes the choices and lists what must follow. Wi-Fi without security drops seg
    // but keeps codigo, and PPPoE adds usuario and senha. The fixed-address row also sets segWPA2,
    // which must leave no trace on a cable connection. Proxy modes 1 and 2 write the same four
    // extra elements.
    const Caso casos[] = {
        {"wifi sem seguranca", infWIFI, segNONE, lanDHCP, 0, {u"config"_s, u"tipoInter"_s, u"SSID"_s, u"codigo"_s, u"tipoLan"_s, u"proxy"_s}},
        {"wifi wpa2 pppoe", infWIFI, segWPA2, lanPPPoE, 0,
         {u"config"_s, u"tipoInter"_s, u"SSID"_s, u"seg"_s, u"codigo"_s, u"tipoLan"_s, u"usuario"_s, u"senha"_s, u"proxy"_s}},
        {"cabo ip fixo", infETHE, segWPA2, lanIPFIX, 0,
         {u"config"_s, u"tipoInter"_s, u"tipoLan"_s, u"lanIP"_s, u"lanMask"_s, u"lanGW"_s, u"lanDNS1"_s, u"lanDNS2"_s, u"proxy"_s}},
        {"cabo proxy configurado", infETHE, segNONE, lanDHCP, 1,
         {u"config"_s, u"tipoInter"_s, u"tipoLan"_s, u"proxy"_s, u"proxy_ip"_s, u"proxy_porta"_s, u"proxy_user"_s, u"proxy_senha"_s}},
        {"cabo proxy transparente", infETHE, segNONE, lanDHCP, 2,
         {u"config"_s, u"tipoInter"_s, u"tipoLan"_s, u"proxy"_s, u"proxy_ip"_s, u"proxy_porta"_s, u"proxy_user"_s, u"proxy_senha"_s}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TRede rede;
        // Every field holds a value: only the choices decide what is written.
        rede.tipoInter = c.inter;
        rede.SSID = u"LOJA"_s;
        rede.seg = c.seg;
        rede.codigo = u"segredo"_s;
        rede.tipoLan = c.lan;
        rede.lanIP = u"192.168.0.10"_s;
        rede.lanMask = u"255.255.255.0"_s;
        rede.lanGW = u"192.168.0.1"_s;
        rede.lanDNS1 = u"8.8.8.8"_s;
        rede.lanDNS2 = u"8.8.4.4"_s;
        rede.usuario = u"usuario"_s;
        rede.senha = u"senha"_s;
        rede.proxy = c.proxy;
        rede.proxy_ip = u"10.0.0.1"_s;
        rede.proxy_porta = 3128;
        rede.proxy_user = u"proxy"_s;
        rede.proxy_senha = u"senha do proxy"_s;
        const QByteArray xml = rede.AsXMLString();
        // Compares names, order and number of elements, so one element too many fails just as a
        // missing one does.
        EXPECT_EQ(elementos(xml), c.esperado) << xml.toStdString();
        EXPECT_EQ(esquemas::validar(xml, esquemas::raizRepositorio() + u"/tests/data/cfe/SatRede_derivado.xsd"_s), QStringList());
        // AsXMLString returns only the text, so the writer is run directly to see that it accepts
        // these values and to print its alerts if it does not.
        TRedeW w(rede);
        EXPECT_TRUE(w.GerarXml()) << w.Gerador.ListaDeAlertas.join(u'\n').toStdString();

        TRede lida;
        lida.SetXMLString(xml);
        EXPECT_EQ(lida.tipoInter, c.inter);
        EXPECT_EQ(lida.tipoLan, c.lan);
        EXPECT_EQ(lida.proxy, c.proxy);
        // Only choices that reach the XML can be read back. On cable the seg element is not
        // written, so the WPA2 of the fixed-address row is lost by design. Wi-Fi without security
        // writes no seg either, and must still read back as segNONE.
        if (c.inter == infWIFI) {
            EXPECT_EQ(lida.seg, c.seg);
        }
        if (c.proxy > 0) {
            EXPECT_EQ(lida.proxy_porta, 3128);
        }
        if (c.lan == lanIPFIX) {
            EXPECT_EQ(lida.lanDNS2, u"8.8.4.4"_s);
        }
    }
}

TEST(SatRede, Credenciais_VoltamComoForamDadas)
{
    // The phrases cover markup characters, accents, a double space, spaces at both ends and both
    // kinds of quotes. Trimming or collapsing whitespace on either side would change a password
    // without any error.
    const QString frases[] = {u"minha senha & ção  <ok>"_s, u"  espaços nas pontas  "_s, u"\"aspas\" e 'apóstrofo'"_s};
    for (const QString &frase : frases) {
        SCOPED_TRACE(frase.toStdString());
        TRede rede;
        rede.tipoInter = infWIFI;
        rede.SSID = u"LOJA"_s;
        rede.seg = segWPA2;
        rede.codigo = frase;
        rede.tipoLan = lanPPPoE;
        rede.usuario = frase;
        rede.senha = frase;
        rede.proxy = 1;
        rede.proxy_user = frase;
        rede.proxy_senha = frase;
        const QByteArray xml = rede.AsXMLString();
        // toHtmlEscaped replaces &, <, > and the double quote but leaves the apostrophe alone, so
        // "aspas" is expected between &quot; entities while 'apóstrofo' stays as it is.
        EXPECT_TRUE(xml.contains("<codigo>" + frase.toHtmlEscaped().toUtf8() + "</codigo>")) << xml.toStdString();
        EXPECT_EQ(esquemas::validar(xml, esquemas::raizRepositorio() + u"/tests/data/cfe/SatRede_derivado.xsd"_s), QStringList());

        TRede lida;
        lida.SetXMLString(xml);
        EXPECT_EQ(lida.seg, segWPA2);
        EXPECT_EQ(lida.codigo, frase);
        EXPECT_EQ(lida.usuario, frase);
        EXPECT_EQ(lida.senha, frase);
        EXPECT_EQ(lida.proxy_user, frase);
        EXPECT_EQ(lida.proxy_senha, frase);
    }
}

TEST(SatRede, CodigosLidos_SemDiferencaDeCaixaEDesconhecidoEhOPrimeiro)
{
    struct Caso {
        const char *xml;
        TTipoInterface inter;
        TTipoLan lan;
        TSegSemFio seg;
    };
    // The first row has lower-case codes. The second has codes that match nothing and fall back to
    // infETHE, lanDHCP and segNONE. In the third the code is valid but the root is not config, so
    // it is not read and the same three values result.
    const Caso casos[] = {
        {"<config><tipoInter>wifi</tipoInter><seg>wpa2</seg><tipoLan>pppoe</tipoLan></config>", infWIFI, lanPPPoE, segWPA2},
        {"<config><tipoInter>TOKEN</tipoInter><seg>XPTO</seg><tipoLan>3G</tipoLan></config>", infETHE, lanDHCP, segNONE},
        {"<outra><tipoInter>WIFI</tipoInter></outra>", infETHE, lanDHCP, segNONE},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.xml);
        TRede rede;
        // None of the texts has an SSID element, so this old value must be cleared by the read,
        // even when the root element is the wrong one.
        rede.SSID = u"ANTIGA"_s;
        rede.SetXMLString(c.xml);
        EXPECT_EQ(rede.tipoInter, c.inter);
        EXPECT_EQ(rede.tipoLan, c.lan);
        EXPECT_EQ(rede.seg, c.seg);
        EXPECT_TRUE(rede.SSID.isEmpty());
    }
    bool ok = true;
    EXPECT_EQ(StrToTipoLan(ok, u"ipfix"_s), lanIPFIX);
    EXPECT_TRUE(ok);
    // The converted value is ignored here; what counts is that an unknown code turns ok from true
    // to false, so a caller can tell it from a real DHCP.
    StrToTipoLan(ok, u"x"_s);
    EXPECT_FALSE(ok);
}

// A value that is too long makes GerarXml return false and adds an alert, but the text is still
// produced. Callers therefore have to look at the return value and cannot go by whether there is
// output.
TEST(SatRede, TamanhosFora_AlertasMasOTextoSaiInteiro)
{
    TRede rede;
    rede.tipoInter = infWIFI;
    // 33 characters here and 65 in codigo below are both over the length the writer accepts.
    rede.SSID = QString(33, u's');
    rede.codigo = QString(65, u'c');
    TRedeW w(rede);
    EXPECT_FALSE(w.GerarXml());
    const QString alertas = w.Gerador.ListaDeAlertas.join(u'\n');
    EXPECT_TRUE(alertas.contains(u"ID:C02/SSID"_s)) << alertas.toStdString();
    EXPECT_TRUE(alertas.contains(u"ID:C04/codigo(Frase ou chave de acesso à rede sem fio) - Tamanho maior que o máximo permitido"_s))
        << alertas.toStdString();
    // Looks for all 65 characters in one run, so a value cut to the permitted length would fail.
    EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(QString(65, u'c')));
}

TEST(SatRede, Arquivo_GravadoELidoDeVolta)
{
    testsupport::TempDir pasta;
    TRede rede;
    rede.tipoInter = infWIFI;
    rede.SSID = u"LOJA"_s;
    rede.seg = segWPA2;
    rede.codigo = u"frase & ção"_s;
    const QString caminho = pasta.path() + u"/rede.xml"_s;
    ASSERT_TRUE(rede.SaveToFile(caminho));
    testsupport::guardaArquivoArtefato(u"sat/rede-wifi.xml"_s, caminho);
    // Reading into a new object makes sure the values come from the file and not from what rede
    // still holds. The accented phrase also shows that writing and reading agree on the encoding.
    TRede lida;
    ASSERT_TRUE(lida.LoadFromFile(caminho));
    EXPECT_EQ(lida.codigo, u"frase & ção"_s);
    EXPECT_EQ(lida.seg, segWPA2);
}
