// The summarised DANFE's page.
#include "documents/print/DANFeResumidoRL.h"

#include "documents/dfe/Conversao.h"
#include "documents/model/UtilNFe.h"
#include "documents/print/DAZuDFeDANFeReport.h"
#include "documents/print/Desenho.h"
#include "documents/print/Formatos.h"
#include "platform/report/Barcode.h"

namespace docprint {

using namespace docfiscal;

namespace {

// A label of 100 x 150 mm: the size a shipping label printer takes, and a quarter of A4 on paper.
constexpr double kLargura = 100, kAltura = 150;
// Height in millimetres of the ordinary field rows. Taller rows are written as kLinha plus an
// extra, so changing it moves everything below the key's box.
constexpr double kLinha = 8;

// Draws one label from top to bottom with y as the running cursor: each block is placed at y, then
// y advances by its height plus any gap. With the present heights the two parties start at y = 54
// and y = 73, the total at 92 and the marks at 104, so they end by 120 at the latest, above the
// footer at 143. Any row added must keep within that room, since nothing here breaks to a second
// page.
void pagina(Desenho &d, const TDAZuDFeDANFeReport &cfg, const TNFe &nfe)
{
    d.novaPagina(kLargura, kAltura);
    const double x = 4, largura = kLargura - 8;
    double y = 4;
    d.texto(QRectF(x, y, largura, 5), QStringLiteral("DANFE SIMPLIFICADO - ETIQUETA"), fonte(10, true), kCentro);
    y += 6;
    const QString chave = ChaveNFe(nfe);
    d.caixa(QRectF(x, y, largura, 16), 0.8);
    // When the key can't be encoded the box stays empty and the rest of the label is still drawn.
    if (auto barras = report::encodeCode128(chave)) {
        // The field below prints the same key in groups, so the bar code's own text is dropped to
        // avoid showing it twice.
        barras->humanText.clear();
        d.barras(QRectF(x + 2, y + 1.5, largura - 4, 13), barras);
    }
    y += 16;
    d.campo(QRectF(x, y, largura, kLinha), QStringLiteral("CHAVE DE ACESSO"), FormatarChaveEmGrupos(chave), kCentro,
            fonte(7.5, true));
    y += kLinha;
    // Without a protocol number the whole value stays blank, so neither the separator nor a
    // receipt date appears alone.
    const QString protocolo = nfe.procNFe.nProt.isEmpty()
                                  ? QString()
                                  : nfe.procNFe.nProt + QStringLiteral(" - ") + dataHora(nfe.procNFe.dhRecbto);
    d.campo(QRectF(x, y, largura, kLinha), QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"), protocolo, kCentro,
            fonte(8, true));
    y += kLinha + 2;
    // The usable width of 92 gives q = 23. The factors in each row must add up to 4 to fill it:
    // here 1 + 1.3 + 0.7 + 1, and in the parties' second row 2 + 1.4 + 0.6.
    const double q = largura / 4;
    d.campo(QRectF(x, y, q, kLinha), QStringLiteral("TIPO"),
            dfe::TipoNFeToStr(nfe.Ide.tpNF) + (nfe.Ide.tpNF == dfe::tnEntrada ? QStringLiteral(" - ENTRADA") : QStringLiteral(" - SAÍDA")),
            kCentro, fonte(7));
    d.campo(QRectF(x + q, y, q * 1.3, kLinha), QStringLiteral("NÚMERO"), numeroDocumento(nfe.Ide.nNF), kCentro, fonte(7.5, true));
    d.campo(QRectF(x + q * 2.3, y, q * 0.7, kLinha), QStringLiteral("SÉRIE"), serieDocumento(nfe.Ide.serie), kCentro, fonte(7.5));
    d.campo(QRectF(x + q * 3, y, q, kLinha), QStringLiteral("EMISSÃO"), data(nfe.Ide.dEmi), kCentro, fonte(7));
    y += kLinha + 2;
    // Captures y by reference and moves it down 19 mm per call (9 for the name row, 10 for the
    // second row and its gap), so the order of the calls is the order on paper.
    const auto parte = [&](const QString &titulo, const QString &nome, const QString &documento, const QString &ie,
                           const QString &uf) {
        d.campo(QRectF(x, y, largura, kLinha + 1), titulo + QStringLiteral(" - NOME / RAZÃO SOCIAL"), nome, kEsquerda, fonte(8, true));
        y += kLinha + 1;
        d.campo(QRectF(x, y, q * 2, kLinha), QStringLiteral("CNPJ / CPF"), documento, kCentro, fonte(7.5));
        d.campo(QRectF(x + q * 2, y, q * 1.4, kLinha), QStringLiteral("INSCRIÇÃO ESTADUAL"), ie, kCentro, fonte(7.5));
        d.campo(QRectF(x + q * 3.4, y, q * 0.6, kLinha), QStringLiteral("UF"), uf, kCentro, fonte(7.5));
        y += kLinha + 2;
    };
    parte(QStringLiteral("EMITENTE"), nfe.Emit.xNome, formatarCNPJCPF(nfe.Emit.CNPJCPF), nfe.Emit.IE, nfe.Emit.EnderEmit.UF);
    // A recipient without CNPJ or CPF is identified by idEstrangeiro, printed as it stands because
    // the CNPJ/CPF formatting doesn't apply to it.
    parte(QStringLiteral("DESTINATÁRIO"), nfe.Dest.xNome,
          nfe.Dest.CNPJCPF.isEmpty() ? nfe.Dest.idEstrangeiro : formatarCNPJCPF(nfe.Dest.CNPJCPF), nfe.Dest.IE,
          nfe.Dest.EnderDest.UF);
    d.campo(QRectF(x, y, largura, kLinha + 2), QStringLiteral("VALOR TOTAL DA NOTA"),
            QStringLiteral("R$ ") + valor(nfe.Total.ICMSTot.vNF), Qt::AlignRight | Qt::AlignVCenter, fonte(11, true));
    y += kLinha + 4;
    const QColor cinza(185, 185, 185);
    // Advancing y here lets the cancelled mark fall below this one when a note carries both.
    if (nfe.Ide.tpAmb == dfe::taHomologacao) {
        d.texto(QRectF(x, y, largura, 8), QStringLiteral("SEM VALOR FISCAL"), fonte(16, true), kCentro, cinza);
        y += 8;
    }
    if (cfg.Cancelada(nfe))
        d.texto(QRectF(x, y, largura, 8), QStringLiteral("NF-e CANCELADA"), fonte(16, true), kCentro, QColor(220, 60, 60));
    // Measured from the page's bottom edge and not from y, so the footer stays put whichever marks
    // were drawn.
    d.texto(QRectF(x, kAltura - 7, largura, 3), cfg.TextoRodape(), fonte(5.5), kDireita);
}

} // namespace

// All pages go through a single Desenho and so form one report. The pointers in the list are
// dereferenced unchecked and must not be null; an empty list draws no page.
std::shared_ptr<const report::PreparedReport> PaginasResumido(const TDAZuDFeDANFeReport &cfg, const QList<const TNFe *> &notas)
{
    Desenho d(QStringLiteral("DANFE Simplificado"));
    for (const TNFe *nfe : notas)
        pagina(d, cfg, *nfe);
    return d.pronto();
}

QString NomePDFResumido(const TNFe &nfe)
{
    return ChaveNFe(nfe) + QStringLiteral("-nfe-resumido.pdf");
}

} // namespace docprint
