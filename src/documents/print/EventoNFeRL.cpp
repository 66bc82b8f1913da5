// The A4 event print: title, the document's key with its bar code, the event and its registration,
// the correction or the justification, and the conditions of use of a correction letter. Beside it
// the A4 print of a number voiding: the range, its request and the authority's answer.
#include "documents/print/EventoNFeRL.h"

#include "documents/dfe/Conversao.h"
#include "documents/model/NFe.h"
#include "documents/model/UtilNFe.h"
#include "documents/nfe/InutNFe.h"
#include "documents/print/DAZuDFeDANFeReport.h"
#include "documents/print/Desenho.h"
#include "documents/print/QuadrosEvento.h"
#include "documents/print/Formatos.h"
#include "platform/report/Barcode.h"

#include <QFileInfo>

using namespace dfe;

namespace docprint {

using namespace docfiscal;

namespace {
// Draws the A4 pages of NF-e events and of number voidings, and builds the names of their PDF
// files. PaginasEvento puts one page per event on a single Desenho, and PaginasInutilizacao draws
// one page. On both, y is the running height in millimetres. cabecalhoEvento and faixaDeTitulo
// return the height they took, to be added to y, while blocoDeTexto and the sections of
// PaginaEvento return the next free y, to be assigned; mixing the two up displaces everything
// below.
constexpr double kLinha = 8;
} // namespace

// A grey band with the title of the block below it; the height it takes.
double faixaDeTitulo(Desenho &d, double x, double largura, double y, const QString &texto)
{
    // The grey area is added first, then its frame and title. The height returned is that of the
    // frame, so a field drawn at the new y starts exactly on the band's lower edge.
    d.preenchimento(QRectF(x, y, largura, 4.5), QColor(225, 225, 225));
    d.caixa(QRectF(x, y, largura, 4.5), 0.8);
    d.texto(QRectF(x + 1, y + 0.5, largura - 2, 4), texto, fonte(7.5, true));
    return 4.5;
}

// The logo, the title and the notice that the print of `objeto` has no fiscal value; the height
// it takes.
double cabecalhoEvento(Desenho &d, const TDAZuDFeReport &cfg, double x, double largura, double y, const QString &titulo,
                 const QString &objeto)
{
    const QImage logo = QFileInfo::exists(cfg.Logo) ? QImage(cfg.Logo) : QImage();
    if (!logo.isNull())
        d.imagem(QRectF(x, y, 30, 18), logo);
    d.texto(QRectF(x, y + 1, largura, 8), titulo, fonte(14, true), kCentro);
    // The notice leaves 30 mm free on both sides, not only beside the logo, so it stays centred on
    // the page with or without one: a width of 200 leaves it 140.
    d.texto(QRectF(x + 30, y + 9, largura - 60, 9),
            QStringLiteral("Não possui valor fiscal, simples representação %1 indicado abaixo. "
                           "CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA.")
                .arg(objeto),
            fonte(8), kCentro);
    // The logo and the notice both end 18 mm down, which leaves a gap of 2 mm.
    return 20;
}

// The homologation mark below `y` and the system's footer.
void rodapeEvento(Desenho &d, const TDAZuDFeReport &cfg, double x, double largura, double y, bool homologacao)
{
    // The mark follows the content, starting 10 mm under y, while the footer below ignores y.
    if (homologacao)
        d.texto(QRectF(x, y + 10, largura, 16), QStringLiteral("SEM VALOR FISCAL"), fonte(40, true), kCentro,
                QColor(185, 185, 185));
    // The footer is placed from the bottom of a page 297 mm high, the height both page classes ask
    // for: with a bottom margin of 8, its 4 mm line starts at 285. Another page height would need
    // a change here too.
    d.texto(QRectF(x, 297 - cfg.MargemInferior - 4, largura, 4), cfg.TextoRodape(), fonte(6), kDireita);
}

// A text block under its band, as tall as the text needs; the next free height.
double blocoDeTexto(Desenho &d, double x, double largura, double y, const QString &legenda, const QString &texto)
{
    y += faixaDeTitulo(d, x, largura, y, legenda);
    // The text is measured at the width and font it is drawn with, and gets 2 mm more. A text of
    // 12 mm makes a box of 14, and one of 4 mm is raised to the minimum of 10.
    const double altura = std::max(d.alturaTexto(texto, largura - 2, fonte(9)) + 2, 10.0);
    d.caixa(QRectF(x, y, largura, altura), 0.8);
    d.texto(QRectF(x + 1, y + 1, largura - 2, altura - 1), texto, fonte(9));
    // The result already includes a gap of 2 mm: a block begun at 100 with a box of 14 returns 100
    // + 4.5 + 14 + 2 = 120.5.
    return y + altura + 2;
}

namespace {

// One event on one page, drawn once by desenhar. The object keeps references to the drawing, the
// settings and the event, so all three must outlive it. The NF-e is a pointer because it may be
// null.
class PaginaEvento {
public:
    PaginaEvento(Desenho &d, const TDAZuDFeReport &cfg, const nfe::TInfEventoCollectionItem &evento, const TNFe *nfe)
        : m_d(d), m_cfg(cfg), m_evento(evento.InfEvento), m_ret(evento.RetInfEvento), m_nfe(nfe),
          m_x(cfg.MargemEsquerda), m_largura(210 - cfg.MargemEsquerda - cfg.MargemDireita)
    {
    }

    // Opens the page first, as Desenho refuses to draw without one, then lets each section start
    // where the one before it ended.
    void desenhar()
    {
        m_d.novaPagina(210, 297);
        double y = m_cfg.MargemSuperior;
        y += cabecalhoEvento(m_d, m_cfg, m_x, m_largura, y, nfe::TInfEvento::DescricaoTipoEvento(m_evento.tpEvento),
                       QStringLiteral("do evento"));
        y = documento(y);
        y = evento(y);
        // Without the NF-e only the issuer and recipient are left out; the document's own section
        // is read from the event's key.
        if (m_nfe)
            y = partes(y);
        y = textos(y);
        rodapeEvento(m_d, m_cfg, m_x, m_largura, y, m_evento.tpAmb == taHomologacao);
    }

private:
    double faixa(double y, const QString &texto) { return y + faixaDeTitulo(m_d, m_x, m_largura, y, texto); }

    // Takes model, series, number and month from the access key rather than from m_nfe, so it
    // works when that is null.
    double documento(double y)
    {
        const QString chave = m_evento.chNFe;
        y = faixa(y, QStringLiteral("NOTA FISCAL ELETRÔNICA"));
        const double q = m_largura / 4;
        m_d.campo(QRectF(m_x, y, q, kLinha), QStringLiteral("MODELO"), ModeloChaveAcesso(chave), kCentro);
        m_d.campo(QRectF(m_x + q, y, q, kLinha), QStringLiteral("SÉRIE"), serieDocumento(SerieChaveAcesso(chave)), kCentro);
        // The number is the nine digits from position 25, counted from zero: 000001234 becomes
        // 1234 before formatting. Nine digits always fit an int, and a part that is not numeric
        // gives 0.
        m_d.campo(QRectF(m_x + 2 * q, y, q, kLinha), QStringLiteral("NÚMERO"), numeroDocumento(chave.mid(25, 9).toInt()),
                  kCentro);
        // The key stores the year before the month, from position 2: the digits 2405 are printed
        // as 05/24.
        m_d.campo(QRectF(m_x + 3 * q, y, q, kLinha), QStringLiteral("MÊS / ANO DA EMISSÃO"),
                  chave.mid(4, 2) + u'/' + chave.mid(2, 2), kCentro);
        y += kLinha;
        m_d.campo(QRectF(m_x, y, m_largura / 2, 14), QStringLiteral("CHAVE DE ACESSO"), FormatarChaveEmGrupos(chave),
                  Qt::AlignHCenter | Qt::AlignVCenter, fonte(9, true));
        // The frame is drawn apart from the bars, so the box is there even when the key cannot be
        // encoded.
        m_d.caixa(QRectF(m_x + m_largura / 2, y, m_largura / 2, 14), 0.8);
        if (auto barras = report::encodeCode128(chave)) {
            // The digits are cleared because the field on the left already shows the key.
            barras->humanText.clear();
            // The bars are inset by 2 mm at each side and 1.5 mm at top and bottom of the 14 mm
            // box.
            m_d.barras(QRectF(m_x + m_largura / 2 + 2, y + 1.5, m_largura / 2 - 4, 11), barras);
        }
        return y + 16;
    }

    double evento(double y)
    {
        y = faixa(y, QStringLiteral("EVENTO"));
        const double q = m_largura / 4;
        m_d.campo(QRectF(m_x, y, q, kLinha), QStringLiteral("ÓRGÃO"), QString::number(m_evento.cOrgao()), kCentro);
        // Anything but taProducao is printed as HOMOLOGAÇÃO.
        m_d.campo(QRectF(m_x + q, y, q, kLinha), QStringLiteral("AMBIENTE"),
                  m_evento.tpAmb == taProducao ? QStringLiteral("PRODUÇÃO") : QStringLiteral("HOMOLOGAÇÃO"), kCentro);
        m_d.campo(QRectF(m_x + 2 * q, y, 2 * q, kLinha), QStringLiteral("DATA E HORA DO EVENTO"),
                  dataHora(m_evento.dhEvento), kCentro);
        y += kLinha;
        m_d.campo(QRectF(m_x, y, q, kLinha), QStringLiteral("EVENTO"), m_evento.TipoEvento(), kCentro);
        m_d.campo(QRectF(m_x + q, y, 2 * q, kLinha), QStringLiteral("DESCRIÇÃO DO EVENTO"), m_evento.DescEvento(), kCentro);
        // Sequence and version share the last quarter: with a width of 200 they start at 150 and
        // 175 and take 25 each.
        m_d.campo(QRectF(m_x + 3 * q, y, q / 2, kLinha), QStringLiteral("SEQUÊNCIA"),
                  QString::number(m_evento.nSeqEvento), kCentro);
        m_d.campo(QRectF(m_x + 3.5 * q, y, q / 2, kLinha), QStringLiteral("VERSÃO"), m_evento.versaoEvento, kCentro);
        y += kLinha;
        // A cStat of zero counts as no answer and leaves the field empty; otherwise it reads like
        // "135 - " and the reason. The reason is inserted last, so a percent sign in it is not
        // taken for a placeholder.
        const QString situacao = m_ret.cStat ? QStringLiteral("%1 - %2").arg(m_ret.cStat).arg(m_ret.xMotivo) : QString();
        m_d.campo(QRectF(m_x, y, 2 * q, kLinha), QStringLiteral("STATUS"), situacao);
        m_d.campo(QRectF(m_x + 2 * q, y, q, kLinha), QStringLiteral("PROTOCOLO"), m_ret.nProt, kCentro, fonte(8, true));
        m_d.campo(QRectF(m_x + 3 * q, y, q, kLinha), QStringLiteral("DATA E HORA DO REGISTRO"),
                  dataHora(m_ret.dhRegEvento), kCentro);
        return y + kLinha + 2;
    }

    // Reads m_nfe without a test, so it may be called only when the pointer is set, as desenhar
    // ensures. Names take 70% of the width and the CNPJ or CPF 30%: 140 and 60 out of 200.
    double partes(double y)
    {
        const double m = m_largura / 2;
        y = faixa(y, QStringLiteral("EMITENTE"));
        m_d.campo(QRectF(m_x, y, m * 1.4, kLinha), QStringLiteral("NOME / RAZÃO SOCIAL"), m_nfe->Emit.xNome);
        m_d.campo(QRectF(m_x + m * 1.4, y, m * 0.6, kLinha), QStringLiteral("CNPJ / CPF"),
                  formatarCNPJCPF(m_nfe->Emit.CNPJCPF), kCentro);
        y = faixa(y + kLinha + 1, QStringLiteral("DESTINATÁRIO / REMETENTE"));
        m_d.campo(QRectF(m_x, y, m * 1.4, kLinha), QStringLiteral("NOME / RAZÃO SOCIAL"), m_nfe->Dest.xNome);
        m_d.campo(QRectF(m_x + m * 1.4, y, m * 0.6, kLinha), QStringLiteral("CNPJ / CPF"),
                  formatarCNPJCPF(m_nfe->Dest.CNPJCPF), kCentro);
        return y + kLinha + 2;
    }

    // The texts the kind carries: correction and conditions of use, or the justification.
    double textos(double y)
    {
        const nfe::TDetEvento &d = m_evento.detEvento;
        QList<std::pair<QString, QString>> blocos;
        // A correction letter gets both of its blocks, conditions first, even when a text is
        // empty; blocoDeTexto then draws its minimum box. Other events get a block only for a text
        // they carry, so one with neither leaves y unchanged.
        if (m_evento.tpEvento == teCCe)
            blocos = {{QStringLiteral("CONDIÇÕES DE USO"), d.xCondUso()}, {QStringLiteral("CORREÇÃO"), d.xCorrecao}};
        else {
            if (!d.nProt.isEmpty())
                blocos.append({QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DA NF-e"), d.nProt});
            if (!d.xJust.isEmpty())
                blocos.append({QStringLiteral("JUSTIFICATIVA"), d.xJust});
        }
        // Each block starts at the height returned by the one before, so their order in the list
        // is their order on the page.
        for (const auto &[legenda, texto] : blocos)
            y = blocoDeTexto(m_d, m_x, m_largura, y, legenda, texto);
        return y;
    }

    Desenho &m_d;
    const TDAZuDFeReport &m_cfg;
    const nfe::TInfEvento &m_evento;
    const TRetInfEvento &m_ret;
    const TNFe *m_nfe;
    double m_x, m_largura;
};

// The voiding: the range of numbers, who asked and when, and the authority's answer.
class PaginaInutilizacao {
public:
    // The width is what the side margins leave of 210 mm: margins of 5 and 5 give 200. m_ret
    // refers to the answer inside inut, so inut must outlive the object.
    PaginaInutilizacao(Desenho &d, const TDAZuDFeReport &cfg, const nfe::TinutNFe &inut)
        : m_d(d), m_cfg(cfg), m_inut(inut), m_ret(inut.RetInutNFe), m_x(cfg.MargemEsquerda),
          m_largura(210 - cfg.MargemEsquerda - cfg.MargemDireita)
    {
    }

    // Draws range, request and answer in one pass. The height of a band or header is added to y,
    // whereas blocoDeTexto near the end replaces it.
    void desenhar()
    {
        m_d.novaPagina(210, 297);
        double y = m_cfg.MargemSuperior;
        y += cabecalhoEvento(m_d, m_cfg, m_x, m_largura, y, QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO"),
                       QStringLiteral("do pedido de inutilização"));
        y += faixaDeTitulo(m_d, m_x, m_largura, y, QStringLiteral("NUMERAÇÃO INUTILIZADA"));
        const double q = m_largura / 4;
        m_d.campo(QRectF(m_x, y, q, kLinha), QStringLiteral("MODELO"), QString::number(m_inut.modelo), kCentro);
        m_d.campo(QRectF(m_x + q, y, q, kLinha), QStringLiteral("SÉRIE"), serieDocumento(m_inut.serie), kCentro);
        m_d.campo(QRectF(m_x + 2 * q, y, q, kLinha), QStringLiteral("NÚMERO INICIAL"), numeroDocumento(m_inut.nNFIni),
                  kCentro, fonte(9, true));
        m_d.campo(QRectF(m_x + 3 * q, y, q, kLinha), QStringLiteral("NÚMERO FINAL"), numeroDocumento(m_inut.nNFFin),
                  kCentro, fonte(9, true));
        y += kLinha;
        // Takes a year of four digits or two and prints two: 2024 and 24 both give 24, and 2009
        // gives 09 thanks to the padding.
        m_d.campo(QRectF(m_x, y, q, kLinha), QStringLiteral("ANO"), QString::number(m_inut.ano % 100).rightJustified(2, u'0'),
                  kCentro);
        m_d.campo(QRectF(m_x + q, y, q, kLinha), QStringLiteral("UF"), CodigoUFToUF(m_inut.cUF), kCentro);
        m_d.campo(QRectF(m_x + 2 * q, y, 2 * q, kLinha), QStringLiteral("CNPJ / CPF"), formatarCNPJCPF(m_inut.CNPJ),
                  kCentro);
        y += kLinha + 2;
        y += faixaDeTitulo(m_d, m_x, m_largura, y, QStringLiteral("PROTOCOLO"));
        m_d.campo(QRectF(m_x, y, q, kLinha), QStringLiteral("AMBIENTE"),
                  m_inut.tpAmb == taProducao ? QStringLiteral("PRODUÇÃO") : QStringLiteral("HOMOLOGAÇÃO"), kCentro);
        m_d.campo(QRectF(m_x + q, y, q, kLinha), QStringLiteral("PROTOCOLO"), m_ret.nProt, kCentro, fonte(8, true));
        m_d.campo(QRectF(m_x + 2 * q, y, 2 * q, kLinha), QStringLiteral("DATA E HORA DO RECEBIMENTO"),
                  dataHora(m_ret.dhRecbto), kCentro);
        y += kLinha;
        // As for an event, a cStat of zero means no answer and leaves the status empty.
        const QString situacao = m_ret.cStat ? QStringLiteral("%1 - %2").arg(m_ret.cStat).arg(m_ret.xMotivo) : QString();
        m_d.campo(QRectF(m_x, y, m_largura, kLinha), QStringLiteral("STATUS"), situacao);
        y += kLinha + 2;
        // The request's justification comes first; the answer's fills in when the request has
        // none.
        y = blocoDeTexto(m_d, m_x, m_largura, y, QStringLiteral("JUSTIFICATIVA"),
                         m_inut.xJust.isEmpty() ? m_ret.xJust : m_inut.xJust);
        rodapeEvento(m_d, m_cfg, m_x, m_largura, y, m_inut.tpAmb == taHomologacao);
    }

private:
    Desenho &m_d;
    const TDAZuDFeReport &m_cfg;
    const nfe::TinutNFe &m_inut;
    const nfe::TRetInutNFe &m_ret;
    double m_x, m_largura;
};

} // namespace

std::shared_ptr<const report::PreparedReport> PaginasInutilizacao(const TDAZuDFeReport &cfg, const nfe::TinutNFe &inut)
{
    Desenho d(QStringLiteral("Inutilização %1").arg(NomePDFInutilizacao(inut)));
    // The page object lives only for this statement, so its references to cfg and inut are not
    // kept beyond it.
    PaginaInutilizacao(d, cfg, inut).desenhar();
    return d.pronto();
}

QString NomePDFInutilizacao(const nfe::TinutNFe &inut)
{
    // The request's ID is preferred to the answer's. The prefix ID is removed only if present, and
    // when both are empty the name becomes inutilizacao-procInutNFe.pdf.
    QString id = inut.ID.isEmpty() ? inut.RetInutNFe.Id : inut.ID;
    if (id.startsWith(QLatin1String("ID")))
        id = id.mid(2);
    return (id.isEmpty() ? QStringLiteral("inutilizacao") : id) + QStringLiteral("-procInutNFe.pdf");
}

std::shared_ptr<const report::PreparedReport> PaginasEvento(const TDAZuDFeReport &cfg, const nfe::TEventoNFe &eventos,
                                                            const TNFe *nfe)
{
    Desenho d(QStringLiteral("Evento %1").arg(NomePDFEvento(eventos)));
    // A batch without events gives a report without pages. The same nfe goes to each page and is
    // not compared with the event's key, so it must be the document that the events refer to.
    for (int i = 0; i < eventos.Evento.Count(); ++i)
        PaginaEvento(d, cfg, eventos.Evento[i], nfe).desenhar();
    return d.pronto();
}

// The whole batch takes its name from its first event; the test for an empty batch comes first
// because Evento[0] is read after it.
QString NomePDFEvento(const nfe::TEventoNFe &eventos)
{
    if (eventos.Evento.Count() == 0)
        return QStringLiteral("evento-procEventoNFe.pdf");
    const nfe::TInfEvento &e = eventos.Evento[0].InfEvento;
    QString id = e.id;
    // An event without an id gets one from its type, key and sequence of at least two digits: type
    // 110111 and sequence 1 give ID110111, the key, then 01. The ID in front is there for the
    // mid(2) below to take off.
    if (id.isEmpty())
        id = QStringLiteral("ID") + e.TipoEvento() + e.chNFe + QStringLiteral("%1").arg(e.nSeqEvento, 2, 10, QLatin1Char('0'));
    return id.mid(2) + QStringLiteral("-procEventoNFe.pdf");
}

} // namespace docprint
