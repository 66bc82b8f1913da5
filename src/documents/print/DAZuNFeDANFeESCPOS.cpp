// The NFC-e DANFE on the receipt printer: header, items, totals, payments, key, consumer, QR code.
#include "documents/print/DAZuNFeDANFeESCPOS.h"

#include "documents/nfe/EventoNFe.h"
#include "documents/model/UtilNFe.h"
#include "documents/print/Formatos.h"
#include "documents/print/TextoBobina.h"
#include "documents/print/TextosNFCe.h"
#include "platform/base/Error.h"
#include "platform/devices/PosPrinter.h"

using namespace dfe;

namespace docprint {

using namespace docfiscal;

// Writes the receipt and its events as text in the receipt printer's tag language and sends it
// through PosPrinter. Texto and TextoEvento collect lines in a QStringList and join them with line
// breaks, so each list entry is at least one line on paper. Column widths come from
// bobina::colunas for the same printer. The layout has no drawn pages, so the methods that would
// return pages or a PDF throw the message built here.
QString MensagemPDFNaoSuportado()
{
    return QStringLiteral("Impressão em PDF não suportada pelo layout ESC/POS.");
}

TDAZuNFeDANFeESCPOS::TDAZuNFeDANFeESCPOS()
{
    TipoDANFE = tiNFCe;
    ImprimeNomeFantasia = true;
    ImprimeDescAcrescItem = idaiNunca;
}

void TDAZuNFeDANFeESCPOS::Imprimir(const TNFe &nfe)
{
    // A NumCopias of zero or less still prints one copy.
    bobina::impressora(PosPrinter).Imprimir(Texto(nfe), true, std::max(NumCopias, 1));
}

// This and the other PDF methods throw before doing anything else, so no file is created, no
// stream is touched and ArquivoPDF keeps its value.
QString TDAZuNFeDANFeESCPOS::ImprimirPDF(const TNFe &)
{
    throw base::Error(MensagemPDFNaoSuportado());
}

void TDAZuNFeDANFeESCPOS::ImprimirPDF(const TNFe &, QIODevice &)
{
    throw base::Error(MensagemPDFNaoSuportado());
}

std::shared_ptr<const report::PreparedReport> TDAZuNFeDANFeESCPOS::Paginas(const TNFe &)
{
    throw base::Error(MensagemPDFNaoSuportado());
}

void TDAZuNFeDANFeESCPOS::ImprimirEVENTO(const nfe::TEventoNFe &eventos, const TNFe *)
{
    bobina::impressora(PosPrinter).Imprimir(TextoEvento(eventos), true, std::max(NumCopias, 1));
}

QString TDAZuNFeDANFeESCPOS::ImprimirEVENTOPDF(const nfe::TEventoNFe &, const TNFe *)
{
    throw base::Error(MensagemPDFNaoSuportado());
}

QString TDAZuNFeDANFeESCPOS::TextoEvento(const nfe::TEventoNFe &eventos) const
{
    using namespace bobina;
    // The opening tag and the cut stand outside the loop: a batch of several events comes out on
    // one strip of paper.
    QStringList l{QStringLiteral("</zera>")};
    for (int i = 0; i < eventos.Evento.Count(); ++i) {
        const nfe::TInfEvento &e = eventos.Evento[i].InfEvento;
        const TRetInfEvento &r = eventos.Evento[i].RetInfEvento;
        // Only the key is condensed; the label and value pairs are in the normal font and so use
        // the printer's plain column count.
        l << centro(negrito(nfe::TInfEvento::DescricaoTipoEvento(e.tpEvento)))
          << centro(condensado(FormatarChaveEmGrupos(e.chNFe))) << QStringLiteral("</linha_simples>")
          << par(QStringLiteral("Data e hora do evento"), dataHora(e.dhEvento), bobina::colunas(PosPrinter))
          << par(QStringLiteral("Sequência"), QString::number(e.nSeqEvento), bobina::colunas(PosPrinter))
          << par(QStringLiteral("Protocolo"), r.nProt, bobina::colunas(PosPrinter))
          << par(QStringLiteral("Registro"), dataHora(r.dhRegEvento), bobina::colunas(PosPrinter));
        // A correction letter has its text in xCorrecao; for the other kinds xJust is read. When
        // that is empty, the rule above it is left out as well.
        const QString texto = e.tpEvento == teCCe ? e.detEvento.xCorrecao : e.detEvento.xJust;
        if (!texto.isEmpty())
            l << QStringLiteral("</linha_simples>") << condensado(texto);
        l << QStringLiteral("</linha_simples>");
    }
    // The + binds before the <<, so feed and cut form one entry. With EspacoFinal at 5 the join
    // ends the previous line and five more breaks follow before the cut; a negative value counts
    // as 0.
    l << QString(std::max(EspacoFinal, 0), u'\n') + QStringLiteral("</corte>");
    return l.join(u'\n');
}

QString TDAZuNFeDANFeESCPOS::Texto(const TNFe &nfe) const
{
    // The header has to come first because its list begins with the opening tag. The cut is added
    // here, after the footer, and not by the block methods.
    QStringList linhas = cabecalho(nfe);
    linhas << itens(nfe) << rodapeNFCe(nfe);
    linhas << QString(std::max(EspacoFinal, 0), u'\n') + QStringLiteral("</corte>");
    return linhas.join(u'\n');
}

QStringList TDAZuNFeDANFeESCPOS::cabecalho(const TNFe &nfe) const
{
    using namespace bobina;
    QStringList l{QStringLiteral("</zera>"), centro(negrito(nfce::emitente(nfe, ImprimeNomeFantasia))),
                  centro(condensado(nfce::documentosEmitente(nfe))), centro(condensado(nfce::enderecoEmitente(nfe))),
                  QStringLiteral("</linha_simples>"), centro(condensado(negrito(nfce::titulo())))};
    for (const QString &aviso : nfce::avisos(nfe))
        l << centro(negrito(aviso));
    l << QStringLiteral("</linha_simples>");
    return l;
}

QStringList TDAZuNFeDANFeESCPOS::itens(const TNFe &nfe) const
{
    using namespace bobina;
    // The condensed font fits a third more characters on a line.
    const int largura = bobina::colunas(PosPrinter) * 4 / 3;
    // largura is worked out in integers, multiplying first: 48 columns give 64 and 40 give 53. It
    // holds only for condensed text; in the normal font such a line would be too long for the
    // roll.
    QStringList l{condensado(par(QStringLiteral("Código Descrição"), QStringLiteral("Qtde UN x Vl Unit = Vl Total"),
                                 largura))};
    for (int i = 0; i < nfe.Det.Count(); ++i) {
        const TDetCollectionItem &det = nfe.Det[i];
        // On one line, par sets description and values against largura. On two lines, the values
        // are padded with spaces on the left to end at the right edge; rightJustified does not cut
        // a text that is already longer.
        if (ImprimeItensEmUmaLinha)
            l << condensado(par(nfce::codigoDescricao(det), nfce::quantidadeValores(det), largura));
        else
            l << condensado(nfce::codigoDescricao(det)) << condensado(nfce::quantidadeValores(det).rightJustified(largura));
        const QString ajuste = nfce::descontoAcrescimo(det, ImprimeDescAcrescItem);
        // Without this test an empty adjustment would be padded to a full line of spaces, feeding
        // paper for nothing.
        if (!ajuste.isEmpty())
            l << condensado(ajuste.rightJustified(largura));
    }
    l << QStringLiteral("</linha_simples>");
    return l;
}

QStringList TDAZuNFeDANFeESCPOS::rodapeNFCe(const TNFe &nfe) const
{
    using namespace bobina;
    // Totals and payments use the full column count of the normal font; the texts after them are
    // mostly condensed and centred.
    QStringList l = pares(nfce::totais(nfe), bobina::colunas(PosPrinter), true);
    l << pares(nfce::pagamentos(nfe), bobina::colunas(PosPrinter), false);
    l << QStringLiteral("</linha_simples>") << centro(condensado(nfce::consultaChave(nfe)))
      << QStringLiteral("</linha_simples>") << centro(condensado(nfce::consumidor(nfe)))
      << centro(condensado(nfce::identificacao(nfe))) << centro(condensado(nfce::via(ViaConsumidor)));
    const QString protocolo = nfce::protocolo(nfe);
    // An empty entry would still become a line in the join, so optional texts are tested before
    // they are added.
    if (!protocolo.isEmpty())
        l << centro(condensado(protocolo));
    l << centro(QStringLiteral("<qrcode>") + nfe.infNFeSupl.qrCode + QStringLiteral("</qrcode>"));
    const QString tributos = nfce::tributos(nfe, *this);
    if (!tributos.isEmpty())
        l << centro(condensado(tributos));
    if (!nfe.InfAdic.infCpl.trimmed().isEmpty())
        l << condensado(nfe.InfAdic.infCpl.trimmed());
    if (Cancelada(nfe))
        l << centro(negrito(nfce::cancelada()));
    if (!TextoRodape().isEmpty())
        l << centro(condensado(TextoRodape()));
    return l;
}

} // namespace docprint
