// The CF-e extracts on the receipt printer, in its tag language.
#include "documents/print/DAZuNFeDANFeESCPOS.h"
#include "documents/print/DAZuSATExtrato.h"
#include "documents/print/TextoBobina.h"
#include "documents/print/TextosCFe.h"
#include "platform/base/Error.h"
#include "platform/devices/PosPrinter.h"

namespace docprint {

using namespace docfiscal;
using namespace bobina;

// Builds the CF-e sale and cancellation extracts as lines of printer tags and sends them to the
// receipt printer; it also holds the constructor and the cancellation conversion of the common
// base class. Texto and TextoCancelamento each fill a list that cabecalho opens and that
// identificacao and fim close, then join it with line breaks. The print methods hand the joined
// text to the printer behind PosPrinter, which also supplies the column count for the padding. The
// PDF methods only throw.
TDAZuSATExtratoClass::TDAZuSATExtratoClass()
{
    MsgAppQRCode = cfe::mensagemAppQRCode();
    ImprimeDescAcrescItem = idaiNunca;
}

// Copies just the fields that the extract shows of a cancellation; the rest of the result keeps
// its defaults. Issuer, items and payments are therefore absent from it, and the layouts must take
// the header from the sale.
TCFe TDAZuSATExtratoClass::DadosDoCancelamento(const TCFeCanc &cancelamento)
{
    TCFe c;
    c.infCFe.ID = cancelamento.infCFe.ID;
    // The date in ide wins; the one in infCFe is used only when the first is not valid.
    c.ide.setEmissao(cancelamento.ide.Emissao().isValid() ? cancelamento.ide.Emissao() : cancelamento.infCFe.Emissao());
    c.ide.nserieSAT = cancelamento.ide.nserieSAT;
    c.ide.assinaturaQRCODE = cancelamento.ide.assinaturaQRCODE;
    c.Total.vCFe = cancelamento.Total.vCFe;
    c.Dest.CNPJCPF = cancelamento.Dest.CNPJCPF;
    return c;
}

// Both extracts pass the sale here, and the flag adds nothing but the CANCELAMENTO line.
QStringList TDAZuSATExtratoESCPOS::cabecalho(const TCFe &c, bool cancelamento) const
{
    QStringList l{QStringLiteral("</zera>"), centro(negrito(cfe::emitente(c)))};
    for (const QString &linha : cfe::dadosEmitente(c))
        l << centro(condensado(linha));
    l << QStringLiteral("</linha_simples>") << centro(negrito(cfe::numeroExtrato(c))) << centro(negrito(cfe::titulo()));
    if (cancelamento)
        l << centro(negrito(QStringLiteral("CANCELAMENTO")));
    for (const QString &marca : cfe::marcasTeste(c))
        l << centro(marca);
    l << QStringLiteral("</linha_simples>");
    return l;
}

QStringList TDAZuSATExtratoESCPOS::identificacao(const TCFe &c) const
{
    QStringList l{centro(negrito(cfe::satDataHora(c))), centro(condensado(cfe::chaveEmGrupos(c)))};
    for (const QString &metade : cfe::metadesChave(c))
        l << centro(QStringLiteral("<code128>") + metade + QStringLiteral("</code128>"));
    l << centro(QStringLiteral("<qrcode>") + cfe::conteudoQRCode(c) + QStringLiteral("</qrcode>"));
    // The constructor fills this message, so a caller who wants no line under the QR code has to
    // empty it.
    if (!MsgAppQRCode.isEmpty())
        l << centro(condensado(MsgAppQRCode));
    return l;
}

// The list's join already breaks the line before this text, and the footer brings its own break,
// so an EspacoFinal of 5 leaves five blank lines before the cut with or without a footer. A
// negative value counts as zero.
QString TDAZuSATExtratoESCPOS::fim() const
{
    QString texto;
    if (!TextoRodape().isEmpty())
        texto = centro(condensado(TextoRodape())) + u'\n';
    return texto + QString(std::max(EspacoFinal, 0), u'\n') + QStringLiteral("</corte>");
}

QString TDAZuSATExtratoESCPOS::Texto(const TCFe &c) const
{
    QStringList l = cabecalho(c, false);
    const QString consumidor = cfe::consumidor(c);
    if (!consumidor.isEmpty())
        l << condensado(consumidor) << QStringLiteral("</linha_simples>");
    l << condensado(cfe::cabecalhoItens()) << QStringLiteral("</linha_simples>");
    const bool ajustes = ImprimeDescAcrescItem != idaiNunca;
    for (int i = 0; i < c.Det.Count(); ++i) {
        l << condensado(cfe::item(c.Det[i], ImprimeCodigoEan));
        const QString ajuste = cfe::ajustesItem(c.Det[i], ajustes);
        // The padding counts condensed characters, taken as a third more than the normal columns:
        // 48 columns give 48 * 4 / 3 = 64. A longer text is not cut, since rightJustified only
        // pads.
        if (!ajuste.isEmpty())
            l << condensado(ajuste.rightJustified(bobina::colunas(PosPrinter) * 4 / 3));
    }
    l << QStringLiteral("</linha_simples>");
    l << pares(cfe::totais(c), bobina::colunas(PosPrinter), true)
      << pares(cfe::pagamentos(c), bobina::colunas(PosPrinter), false);
    l << QStringLiteral("</linha_simples>");
    for (const QString &obs : cfe::observacoes(c))
        l << condensado(obs);
    // fim goes last because it carries the paper cut.
    l << QStringLiteral("</linha_simples>") << identificacao(c) << fim();
    return l.join(u'\n');
}

QString TDAZuSATExtratoESCPOS::TextoCancelamento(const TCFe &venda, const TCFe &cancelamento) const
{
    QStringList l = cabecalho(venda, true);
    l << centro(negrito(QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO")));
    const QString consumidor = cfe::consumidor(venda);
    if (!consumidor.isEmpty())
        l << condensado(consumidor);
    // The last pair of cfe::totais is read as the total, so that list must not be empty and must
    // end with it. identificacao then runs twice, for the sale and for the cancellation, each with
    // its own key and QR code.
    l << negrito(par(QStringLiteral("TOTAL R$"), cfe::totais(venda).last().second, bobina::colunas(PosPrinter))) << identificacao(venda)
      << QStringLiteral("</linha_dupla>")
      << centro(negrito(QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO")))
      << identificacao(cancelamento) << fim();
    return l.join(u'\n');
}

void TDAZuSATExtratoESCPOS::ImprimirExtrato(const TCFe &c)
{
    // A NumCopias of zero or less still prints one copy.
    bobina::impressora(PosPrinter).Imprimir(Texto(c), true, std::max(NumCopias, 1));
}

void TDAZuSATExtratoESCPOS::ImprimirExtratoCancelamento(const TCFe &venda, const TCFe &cancelamento)
{
    bobina::impressora(PosPrinter).Imprimir(TextoCancelamento(venda, cancelamento), true, std::max(NumCopias, 1));
}

QString TDAZuSATExtratoESCPOS::ImprimirExtratoPDF(const TCFe &)
{
    throw base::Error(MensagemPDFNaoSuportado());
}

QString TDAZuSATExtratoESCPOS::ImprimirExtratoCancelamentoPDF(const TCFe &, const TCFe &)
{
    throw base::Error(MensagemPDFNaoSuportado());
}

} // namespace docprint
