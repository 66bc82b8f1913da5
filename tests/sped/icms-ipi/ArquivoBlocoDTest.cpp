// A complete EFD ICMS/IPI file with one register of every block D group and every line callback
// assigned, compared line by line with a hand-checked text and recounted from its bytes.
#include "GruposDTeste.h"
#include "platform/ui/QtPrinters.h"

#include <gtest/gtest.h>

using namespace spedfiscal;
using namespace testsped;

namespace {

const char *const kEsperado = R"(|0000|019|0|01012024|31012024|EMPRESA TESTE LTDA|11222333000181||SP|110042490114|3550308|||B|1|
|0001|0|
|0005|LOJA TESTE|01310100|AV PAULISTA|1000||BELA VISTA|1133334444||loja@teste.com.br|
|0100|CONTADOR|52998224725|1SP123456||01310100|RUA A|10||CENTRO||||3550308|
|0150|C1|CLIENTE UM|01058|33000167000101||ISENTO|3304557||RUA B|20||CENTRO|
|0175|15012024|03|NOME ANTIGO|
|0190|UN|UNIDADE|
|0200|P1|PRODUTO UM|7891234567895||UN|00|22030000||||18,00|0300700|
|0220|CX|12,000000|17891234567892|
|0990|10|
|B001|1|
|B990|2|
|C001|1|
|C990|2|
|D001|0|
|D100|0|1|C1|57|00|1||42|35240111222333000181570010000000421000000429|08012024|09012024|0||1000,00|0,00|1|1000,00|1000,00|120,00|0,00|||3304557|3550308|
|D101|2,00|8,00|0,00|
|D110|001|FRETE-1|1000,00|0,00|
|D120|3304557|3550308|ABC1234|RJ|
|D120|3550308|3304557|ABC1234|SP|
|D130|C1||0|3304557|3550308|ABC1234|1000,00|0,00|0,00|0,00|0,00|1000,00|RJ|
|D140||3304557|3548500|1|BARCA1|1|V12|0,00|0,00|0,00|0,00|0,00|0,00|
|D150|3304557|3550308|PRXYZ|G3100|9|0,00|0,00|0,00|0,00|0,00|
|D160|D1|33000167000101|ISENTO|3304557|11222333000181|110042490114|3550308|
|D161|9|33000167000101||3304557||||
|D162|55|1|1501|07012024|5000,00|5000,00|3|120,50|118,00|
|D170|||||OTM1|1|0,00|0,00|0,00|0,00|0,00|ABC1234|RJ|
|D180|1|1|33000167000101|RJ|||||||57|||42|08012024|1000,00|
|D190|000|1353|12,00|1000,00|1000,00|120,00|0,00||
|D195|OBS1|FRETE DE COMPRA|
|D197|SP10090001|||100,00|12,00|12,00|0,00|
|D300|13|A||100|150|000|5357|12,00|03012024|2500,00|0,00|2500,00|0,00|0,00|0,00|0,00|0,00|||
|D301|120|
|D310|3550308|2500,00|0,00|0,00|
|D350|2E|ECF-IF|BE0001|001|
|D355|04012024|005|000012|000345|90000,00|300,00|
|D360|1,95|0,00|
|D365|T12,00|300,00|||
|D370|3550308|300,00|6|0,00|0,00|
|D390|000|5357|12,00|300,00|0,00|0,00|0,00|0,00|0,00||
|D400|C1|13|00|A||7|31012024|800,00|0,00|800,00|0,00|0,00|0,00|0,00||
|D410|13|A||200|219|31012024|040|5357|0,00|800,00|0,00|800,00|0,00|0,00|
|D411|205|
|D420|3550308|800,00|0,00|0,00|
|D500|0|1|C1|22|00|U||9001|10012024|12012024|150,00|0,00|150,00|0,00|0,00|0,00|150,00|37,50|||||1|
|D510|1|TEL1|0101|1,500|UN|150,00|0,00|000|1303|150,00|25,00|37,50|0,00|0,00|9||0,00|0,00||
|D530|9|01122023|31122023|122023|11|33334444|
|D590|000|1303|25,00|150,00|150,00|37,50|0,00|0,00|0,00||
|D695|22|U|000000012|000000500|01012024|31012024|MESTRE22.TXT|0123456789ABCDEF0123456789ABCDEF|
|D696|000|5303|25,00|4000,00|0,00|0,00|0,00|0,00|0,00||
|D697|SP|4000,00|1000,00|
|D700|1|0|C1|62|00|1|000000077|15012024|15012024|99,90|0,00|99,90|0,00|0,00|0,00|0,00|0,00||||35240111222333000181620010000000771000000773||0|||||||3550308||
|D730|000|5303|25,00|99,90|0,00|0,00|0,00||
|D731|2,00|
|D735|OBS2||
|D737|SP40090003|||0,00|0,00|0,00|0,00|
|D750|62|1|31012024|40,00|1|3996,00|3996,00|0,00|0,00|0,00|0,00|0,00|0,00||||
|D760|000|5303|0,00|3996,00|0,00|0,00|0,00||
|D761|80,00|
|D990|46|
|E001|1|
|E990|2|
|G001|1|
|G990|2|
|H001|1|
|H990|2|
|K001|1|
|K990|2|
|1001|1|
|1990|2|
|9001|0|
|9900|0000|1|
|9900|0001|1|
|9900|0005|1|
|9900|0100|1|
|9900|0150|1|
|9900|0175|1|
|9900|0190|1|
|9900|0200|1|
|9900|0220|1|
|9900|0990|1|
|9900|B001|1|
|9900|B990|1|
|9900|C001|1|
|9900|C990|1|
|9900|D001|1|
|9900|D100|1|
|9900|D101|1|
|9900|D110|1|
|9900|D120|2|
|9900|D130|1|
|9900|D140|1|
|9900|D150|1|
|9900|D160|1|
|9900|D161|1|
|9900|D162|1|
|9900|D170|1|
|9900|D180|1|
|9900|D190|1|
|9900|D195|1|
|9900|D197|1|
|9900|D300|1|
|9900|D301|1|
|9900|D310|1|
|9900|D350|1|
|9900|D355|1|
|9900|D360|1|
|9900|D365|1|
|9900|D370|1|
|9900|D390|1|
|9900|D400|1|
|9900|D410|1|
|9900|D411|1|
|9900|D420|1|
|9900|D500|1|
|9900|D510|1|
|9900|D530|1|
|9900|D590|1|
|9900|D695|1|
|9900|D696|1|
|9900|D697|1|
|9900|D700|1|
|9900|D730|1|
|9900|D731|1|
|9900|D735|1|
|9900|D737|1|
|9900|D750|1|
|9900|D760|1|
|9900|D761|1|
|9900|D990|1|
|9900|E001|1|
|9900|E990|1|
|9900|G001|1|
|9900|G990|1|
|9900|H001|1|
|9900|H990|1|
|9900|K001|1|
|9900|K990|1|
|9900|1001|1|
|9900|1990|1|
|9900|9001|1|
|9900|9900|73|
|9900|9990|1|
|9900|9999|1|
|9990|76|
|9999|146|
)";

} // namespace

TEST(SpedComp, BlockDOfEveryGroupMatchesTheHandCheckedText)
{
    Gerador g;
    cadastrosDaEmpresa(g.sped.Bloco_0());
    g.sped.Bloco_0().Registro0000().IND_PERFIL = pfPerfilB;
    TBloco_D &d = g.sped.Bloco_D();
    conhecimento(d);
    complementosDoConhecimento(d);
    bilhetesDePassagem(d);
    contaTelefonica(d);
    itemDaConta(d);
    terminalEResumoDaConta(d);
    d.RegistroD600New();
    d.RegistroD610New();
    d.RegistroD690New();
    consolidacaoComChave(d);
    faturaEletronica(d);
    filhosDaFatura(d);
    consolidacaoDeFaturas(d);
    QStringList chamadas;
    TEventsBloco_D &ev = g.sped.EventsBloco_D();
    ev.OnBeforeWriteRegistroD100 = [&](QString &) { chamadas << "antes D100"; };
    ev.OnWriteRegistroD100 = [&](QString &) { chamadas << "D100"; };
    ev.OnAfterWriteRegistroD100 = [&](QString &) { chamadas << "depois D100"; };
    ev.OnBeforeWriteRegistroD110 = [&](QString &) { chamadas << "antes D110"; };
    ev.OnWriteRegistroD110 = [&](QString &l) { l.replace("|FRETE|", "|FRETE-1|"); };
    ev.OnAfterWriteRegistroD110 = [&](QString &l) { l = "|D120|3550308|3304557|ABC1234|SP"; };
    ev.OnBeforeWriteRegistroD510 = [&](QString &) { chamadas << "antes D510"; };
    ev.OnWriteRegistroD510 = [&](QString &l) { l.replace("|TEL|", "|TEL1|"); };
    ev.OnAfterWriteRegistroD510 = [&](QString &) { chamadas << "depois D510"; };
    const QByteArray bytes = g.salva();
    const QStringList obtidas = QString::fromLatin1(bytes).split("\r\n");
    const QStringList esperadas = QString::fromLatin1(crlf(kEsperado)).split("\r\n");
    for (int i = 0; i < std::max(obtidas.size(), esperadas.size()); ++i)
        EXPECT_EQ(obtidas.value(i), esperadas.value(i)) << "linha " << i + 1;
    EXPECT_EQ(confereArquivo(bytes), QStringList());
    EXPECT_EQ(chamadas, (QStringList{"antes D100", "D100", "antes D110", "depois D100", "antes D510", "depois D510"}));
    EXPECT_EQ(g.erros, (QStringList{"O RegistroD600 não foi gerado: seus campos não estão disponíveis neste gerador",
                                    "O RegistroD610 não foi gerado: seus campos não estão disponíveis neste gerador",
                                    "O RegistroD690 não foi gerado: seus campos não estão disponíveis neste gerador"}));
}
