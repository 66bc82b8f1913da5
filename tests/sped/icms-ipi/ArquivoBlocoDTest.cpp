// A complete EFD ICMS/IPI file with one register of every block D group and every line callback
// assigned, compared line by line with a hand-checked text and recounted from its bytes.
#include "GruposDTeste.h"
#include "platform/ui/QtPrinters.h"

#include <gtest/gtest.h>

using namespace spedfiscal;
using namespace testsped;

namespace {

// The hand-checked text, in tests/data.
QByteArray kEsperado() { return dadosDeTeste("bloco-d-todos-os-grupos.txt"); }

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
    // Each of these three yields a message in g.erros, in this order.
    d.RegistroD600New();
    d.RegistroD610New();
    d.RegistroD690New();
    consolidacaoComChave(d);
    faturaEletronica(d);
    filhosDaFatura(d);
    consolidacaoDeFaturas(d);
    // The callbacks capture this list by reference and run during salva, so it must stay in scope
    // until then.
    QStringList chamadas;
    TEventsBloco_D &ev = g.sped.EventsBloco_D();
    ev.OnBeforeWriteRegistroD100 = [&](QString &) { chamadas << "antes D100"; };
    ev.OnWriteRegistroD100 = [&](QString &) { chamadas << "D100"; };
    ev.OnAfterWriteRegistroD100 = [&](QString &) { chamadas << "depois D100"; };
    ev.OnBeforeWriteRegistroD110 = [&](QString &) { chamadas << "antes D110"; };
    // The bars in the pattern make it match a whole field: |FRETE| becomes |FRETE-1|, while a
    // longer field containing FRETE is left as it was.
    ev.OnWriteRegistroD110 = [&](QString &l) { l.replace("|FRETE|", "|FRETE-1|"); };
    // Hands back a whole D120 line. Like the callback above it logs nothing, so chamadas shows
    // D110 only by its before entry.
    ev.OnAfterWriteRegistroD110 = [&](QString &l) { l = "|D120|3550308|3304557|ABC1234|SP"; };
    ev.OnBeforeWriteRegistroD510 = [&](QString &) { chamadas << "antes D510"; };
    ev.OnWriteRegistroD510 = [&](QString &l) { l.replace("|TEL|", "|TEL1|"); };
    ev.OnAfterWriteRegistroD510 = [&](QString &) { chamadas << "depois D510"; };
    const QByteArray bytes = g.salva();
    const QStringList obtidas = QString::fromLatin1(bytes).split("\r\n");
    const QStringList esperadas = QString::fromLatin1(crlf(kEsperado())).split("\r\n");
    // Runs to the longer list, and value() gives an empty string past the end of the shorter: with
    // 12 lines against 10, the last two are compared with empty text and no index goes out of
    // range.
    for (int i = 0; i < std::max(obtidas.size(), esperadas.size()); ++i)
        EXPECT_EQ(obtidas.value(i), esperadas.value(i)) << "linha " << i + 1;
    EXPECT_EQ(confereArquivo(bytes), QStringList());
    // The D110 entry stands before "depois D100": the after callback of D100 waits until its
    // children have been handled.
    EXPECT_EQ(chamadas, (QStringList{"antes D100", "D100", "antes D110", "depois D100", "antes D510", "depois D510"}));
    EXPECT_EQ(g.erros, (QStringList{"O RegistroD600 não foi gerado: seus campos não estão disponíveis neste gerador",
                                    "O RegistroD610 não foi gerado: seus campos não estão disponíveis neste gerador",
                                    "O RegistroD690 não foi gerado: seus campos não estão disponíveis neste gerador"}));
}
