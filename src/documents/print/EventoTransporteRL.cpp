// The transport documents' event and voiding prints: each kind's event turned into the fields of
// one page, drawn on the shared event boxes.
#include "documents/print/EventoTransporteRL.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"
#include "documents/print/DAZuDFeReport.h"
#include "documents/print/Desenho.h"
#include "documents/print/Formatos.h"
#include "documents/print/QuadrosEvento.h"
#include "platform/report/Barcode.h"

namespace docprint {
namespace {

// Draws the A4 pages for CT-e and MDF-e events and for CT-e number voidings. For events, dadosCTe
// or dadosMDFe turns one batch item into a DadosEvento, filled first by dadosComuns, and
// desenharEvento draws that struct without knowing the kind. The voiding skips the struct and
// draws straight from the request and its answer. Both drawings carry a running y in millimetres
// that grows by the height of what was just placed, so statement order is the order on paper. The
// pages gather in one Desenho, whose pronto() gives the report.
constexpr double kLinha = 8;

// What an event page shows, whatever the document kind.
struct DadosEvento {
    QString titulo;
    QString documento; // the band over the document's fields
    // Cut by fixed positions when drawn, so it must hold the bare 44-digit access key with no
    // prefix or spaces.
    QString chave;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    int orgao = 0;
    QDateTime dhEvento;
    QString tipoEvento, descEvento, versao;
    int nSeq = 0;
    // Zero stands for no answer, and the status box then stays blank.
    int cStat = 0;
    QString xMotivo, nProt;
    QDateTime dhRegistro;
    QList<std::pair<QString, QString>> partes; // (band, "name - document")
    QList<std::pair<QString, QString>> blocos; // (caption, text)
};

QString ambiente(dfe::TpcnTipoAmbiente a)
{
    return a == dfe::taProducao ? QStringLiteral("PRODUÇÃO") : QStringLiteral("HOMOLOGAÇÃO");
}

void desenharEvento(Desenho &d, const TDAZuDFeReport &cfg, const DadosEvento &e)
{
    // Each event opens its own page, so callers only loop over the batch. All widths below derive
    // from q, a quarter of the printable width.
    d.novaPagina(210, 297);
    const double x = cfg.MargemEsquerda;
    const double largura = 210 - cfg.MargemEsquerda - cfg.MargemDireita;
    const double q = largura / 4;
    double y = cfg.MargemSuperior;
    y += cabecalhoEvento(d, cfg, x, largura, y, e.titulo, QStringLiteral("do evento"));
    y += faixaDeTitulo(d, x, largura, y, e.documento);
    // Zero-based offsets into the access key: year and month at 2, model at 20, series at 22,
    // number at 25. With "57" at 20, "001" at 22 and "000012345" at 25, the model prints as 57 and
    // the formatters receive 1 and 12345. Nine digits still fit an int, and a key that is too
    // short yields empty text or 0 instead of failing.
    d.campo(QRectF(x, y, q, kLinha), QStringLiteral("MODELO"), e.chave.mid(20, 2), kCentro);
    d.campo(QRectF(x + q, y, q, kLinha), QStringLiteral("SÉRIE"), serieDocumento(e.chave.mid(22, 3).toInt()), kCentro);
    d.campo(QRectF(x + 2 * q, y, q, kLinha), QStringLiteral("NÚMERO"), numeroDocumento(e.chave.mid(25, 9).toInt()), kCentro);
    // The key stores the year before the month: "2403" at offset 2 prints as 03/24.
    d.campo(QRectF(x + 3 * q, y, q, kLinha), QStringLiteral("MÊS / ANO DA EMISSÃO"), e.chave.mid(4, 2) + u'/' + e.chave.mid(2, 2),
            kCentro);
    y += kLinha;
    d.campo(QRectF(x, y, largura / 2, 14), QStringLiteral("CHAVE DE ACESSO"), docfiscal::FormatarChaveEmGrupos(e.chave),
            Qt::AlignHCenter | Qt::AlignVCenter, fonte(9, true));
    d.caixa(QRectF(x + largura / 2, y, largura / 2, 14), 0.8);
    // The frame is already drawn, so a key that cannot be encoded leaves an empty box. The
    // human-readable text is cleared because the grouped key stands in the box to the left.
    if (auto barras = report::encodeCode128(e.chave)) {
        barras->humanText.clear();
        d.barras(QRectF(x + largura / 2 + 2, y + 1.5, largura / 2 - 4, 11), barras);
    }
    // 14 mm of key box plus a 2 mm gap before the next band.
    y += 16;
    y += faixaDeTitulo(d, x, largura, y, QStringLiteral("EVENTO"));
    d.campo(QRectF(x, y, q, kLinha), QStringLiteral("ÓRGÃO"), QString::number(e.orgao), kCentro);
    d.campo(QRectF(x + q, y, q, kLinha), QStringLiteral("AMBIENTE"), ambiente(e.tpAmb), kCentro);
    d.campo(QRectF(x + 2 * q, y, 2 * q, kLinha), QStringLiteral("DATA E HORA DO EVENTO"), dataHora(e.dhEvento), kCentro);
    y += kLinha;
    d.campo(QRectF(x, y, q, kLinha), QStringLiteral("EVENTO"), e.tipoEvento, kCentro);
    d.campo(QRectF(x + q, y, 2 * q, kLinha), QStringLiteral("DESCRIÇÃO DO EVENTO"), e.descEvento, kCentro);
    // Sequence and version share the last quarter: q + 2q + q/2 + q/2 fills the four quarters of
    // the row.
    d.campo(QRectF(x + 3 * q, y, q / 2, kLinha), QStringLiteral("SEQUÊNCIA"), QString::number(e.nSeq), kCentro);
    d.campo(QRectF(x + 3.5 * q, y, q / 2, kLinha), QStringLiteral("VERSÃO"), e.versao, kCentro);
    y += kLinha;
    // The reason text goes in last, so a percent sign inside it is not taken for a placeholder. A
    // cStat of 135 prints as "135 - " and the reason.
    const QString situacao = e.cStat ? QStringLiteral("%1 - %2").arg(e.cStat).arg(e.xMotivo) : QString();
    d.campo(QRectF(x, y, 2 * q, kLinha), QStringLiteral("STATUS"), situacao);
    d.campo(QRectF(x + 2 * q, y, q, kLinha), QStringLiteral("PROTOCOLO"), e.nProt, kCentro, fonte(8, true));
    d.campo(QRectF(x + 3 * q, y, q, kLinha), QStringLiteral("DATA E HORA DO REGISTRO"), dataHora(e.dhRegistro), kCentro);
    y += kLinha + 2;
    for (const auto &[faixa, texto] : e.partes) {
        y += faixaDeTitulo(d, x, largura, y, faixa);
        d.campo(QRectF(x, y, largura, kLinha), QStringLiteral("NOME / RAZÃO SOCIAL - CNPJ / CPF"), texto);
        y += kLinha + 1;
    }
    // blocoDeTexto returns the new y, not a height as faixaDeTitulo does, hence the assignment
    // instead of an addition.
    for (const auto &[legenda, texto] : e.blocos)
        y = blocoDeTexto(d, x, largura, y, legenda, texto);
    rodapeEvento(d, cfg, x, largura, y, e.tpAmb == dfe::taHomologacao);
}

// The fields every kind's event and answer share by name.
template <class Evento, class Resposta>
DadosEvento dadosComuns(const Evento &ev, const Resposta &ret, const QString &documento)
{
    // Leaves chave empty, because the kinds name their key differently (chCTe, chMDFe); the caller
    // must set it before drawing. Party and text blocks are also left to the caller.
    DadosEvento e;
    e.titulo = Evento::DescricaoTipoEvento(ev.tpEvento);
    e.documento = documento;
    e.tpAmb = ev.tpAmb;
    e.orgao = ev.cOrgao();
    e.dhEvento = ev.dhEvento;
    e.tipoEvento = ev.TipoEvento();
    e.descEvento = ev.DescEvento();
    e.versao = ev.versaoEvento;
    e.nSeq = ev.nSeqEvento;
    e.cStat = ret.cStat, e.xMotivo = ret.xMotivo, e.nProt = ret.nProt, e.dhRegistro = ret.dhRegEvento;
    return e;
}

// The separator is added even when the name or the document is empty.
QString parte(const QString &nome, const QString &documento)
{
    return nome + QStringLiteral(" - ") + formatarCNPJCPF(documento);
}

DadosEvento dadosCTe(const cte::TInfEventoCollectionItem &item, const cte::TCTe *c)
{
    const cte::TInfEvento &ev = item.InfEvento;
    const cte::TRetInfEvento &ret = item.RetInfEvento;
    const cte::TDetEvento &det = ev.detEvento;
    DadosEvento e = dadosComuns(ev, ret, QStringLiteral("CONHECIMENTO DE TRANSPORTE ELETRÔNICO"));
    e.chave = ev.chCTe;
    // The key comes from the event but the parties come from c, so c must be the CT-e the events
    // refer to. A null c just omits both bands.
    if (c) {
        e.partes.append({QStringLiteral("EMITENTE"), parte(c->Emit.xNome, c->Emit.CNPJ)});
        // Both choices test toma.xNome, so the printed name and number always belong to the same
        // party.
        e.partes.append({QStringLiteral("TOMADOR DO SERVIÇO"), parte(c->toma.xNome.isEmpty() ? c->rem.xNome : c->toma.xNome,
                                                                     c->toma.xNome.isEmpty() ? c->rem.CNPJCPF : c->toma.CNPJCPF)});
    }
    // A correction letter prints only its terms of use and its corrections. The list assignment
    // loses nothing, since blocos is still empty here; the other events append whichever texts are
    // filled, in the order below.
    if (ev.tpEvento == dfe::teCCe) {
        QStringList correcoes;
        for (int i = 0; i < det.infCorrecao.Count(); ++i) {
            const cte::TInfCorrecaoCollectionItem &k = det.infCorrecao[i];
            // The item number only for the groups that repeat.
            const QString item = k.nroItemAlterado > 0 ? QStringLiteral("   Item: %1").arg(k.nroItemAlterado) : QString();
            // One arg call with four strings substitutes in a single pass, so a "%1" typed in a
            // corrected value stays as it is. With item 2 the line reads "Grupo: ...   Campo: ...
            // Item: 2   Valor: ..."; without an item that part vanishes, spaces included.
            correcoes << QStringLiteral("Grupo: %1   Campo: %2%3   Valor: %4").arg(k.grupoAlterado, k.campoAlterado, item,
                                                                                 k.valorAlterado);
        }
        // One correction per line, in the order of the event.
        e.blocos = {{QStringLiteral("CONDIÇÕES DE USO"), det.xCondUso()},
                    {QStringLiteral("CORREÇÕES"), correcoes.join(u'\n')}};
    } else {
        if (!det.nProt.isEmpty())
            e.blocos.append({QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DO CT-e"), det.nProt});
        if (!det.xJust.isEmpty())
            e.blocos.append({QStringLiteral("JUSTIFICATIVA"), det.xJust});
        if (!det.xOBS.isEmpty())
            e.blocos.append({QStringLiteral("OBSERVAÇÃO"), det.xOBS});
    }
    return e;
}

DadosEvento dadosMDFe(const mdfe::TInfEventoCollectionItem &item, const mdfe::TMDFe *m)
{
    const mdfe::TInfEvento &ev = item.InfEvento;
    const mdfe::TRetInfEvento &ret = item.RetInfEvento;
    const mdfe::TDetEvento &det = ev.detEvento;
    DadosEvento e = dadosComuns(ev, ret, QStringLiteral("MANIFESTO ELETRÔNICO DE DOCUMENTOS FISCAIS"));
    e.chave = ev.chMDFe;
    if (m)
        e.partes.append({QStringLiteral("EMITENTE"), parte(m->Emit.xNome, m->Emit.CNPJCPF)});
    if (!det.nProt.isEmpty())
        e.blocos.append({QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DO MDF-e"), det.nProt});
    // Chosen by event type, while the other blocks depend only on their text being filled. The
    // first arg call fills %1 and %2 together and leaves %3 for the municipality code.
    if (ev.tpEvento == dfe::teEncerramento)
        e.blocos.append({QStringLiteral("ENCERRAMENTO"),
                         QStringLiteral("Data: %1   UF: %2   Município: %3")
                             .arg(det.dtEnc.toString(QStringLiteral("dd/MM/yyyy")), dfe::CodigoUFToUF(det.cUF))
                             .arg(det.cMun)});
    if (!det.xNome.isEmpty())
        e.blocos.append({QStringLiteral("CONDUTOR"), parte(det.xNome, det.CPF)});
    if (!det.xJust.isEmpty())
        e.blocos.append({QStringLiteral("JUSTIFICATIVA"), det.xJust});
    return e;
}

// Keeps only the digits, so "ID110111" becomes "110111". An Id without digits gives the fallback,
// so a file name never starts at its suffix.
QString digitosDoId(const QString &id, const QString &reserva)
{
    const QString digitos = dfe::SomenteNumeros(id);
    return digitos.isEmpty() ? reserva : digitos;
}

} // namespace

std::shared_ptr<const report::PreparedReport> PaginasEventoCTe(const TDAZuDFeReport &cfg, const cte::TEventoCTe &eventos,
                                                               const cte::TCTe *c)
{
    // A single Desenho serves the whole batch, which makes all events pages of one report; the
    // same c is used for each. An empty batch draws no event page.
    Desenho d(QStringLiteral("Evento %1").arg(NomePDFEventoCTe(eventos)));
    for (int i = 0; i < eventos.Evento.Count(); ++i)
        desenharEvento(d, cfg, dadosCTe(eventos.Evento[i], c));
    return d.pronto();
}

QString NomePDFEventoCTe(const cte::TEventoCTe &eventos)
{
    // The count is checked before the first item is read; an empty batch is named
    // "evento-procEventoCTe.pdf".
    const QString id = eventos.Evento.Count() ? eventos.Evento[0].InfEvento.Id : QString();
    return digitosDoId(id, QStringLiteral("evento")) + QStringLiteral("-procEventoCTe.pdf");
}

std::shared_ptr<const report::PreparedReport> PaginasEventoMDFe(const TDAZuDFeReport &cfg, const mdfe::TEventoMDFe &eventos,
                                                                const mdfe::TMDFe *m)
{
    Desenho d(QStringLiteral("Evento %1").arg(NomePDFEventoMDFe(eventos)));
    for (int i = 0; i < eventos.Evento.Count(); ++i)
        desenharEvento(d, cfg, dadosMDFe(eventos.Evento[i], m));
    return d.pronto();
}

QString NomePDFEventoMDFe(const mdfe::TEventoMDFe &eventos)
{
    // The Id is obtained through IdEventoMDFe from the event's data, where the CT-e version reads
    // the Id field directly.
    const QString id = eventos.Evento.Count() ? mdfe::IdEventoMDFe(eventos.Evento[0].InfEvento) : QString();
    return digitosDoId(id, QStringLiteral("evento")) + QStringLiteral("-procEventoMDFe.pdf");
}

std::shared_ptr<const report::PreparedReport> PaginasInutilizacaoCTe(const TDAZuDFeReport &cfg, const cte::TinutCTe &inut)
{
    Desenho d(QStringLiteral("Inutilização %1").arg(NomePDFInutilizacaoCTe(inut)));
    // The voiding always takes one page, opened here because desenharEvento is not involved.
    d.novaPagina(210, 297);
    const cte::TRetInutCTe &ret = inut.RetInutCTe;
    const double x = cfg.MargemEsquerda;
    const double largura = 210 - cfg.MargemEsquerda - cfg.MargemDireita;
    const double q = largura / 4;
    double y = cfg.MargemSuperior;
    y += cabecalhoEvento(d, cfg, x, largura, y, QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO DO CT-e"),
                         QStringLiteral("do pedido de inutilização"));
    y += faixaDeTitulo(d, x, largura, y, QStringLiteral("NUMERAÇÃO INUTILIZADA"));
    d.campo(QRectF(x, y, q, kLinha), QStringLiteral("MODELO"), QString::number(inut.modelo), kCentro);
    d.campo(QRectF(x + q, y, q, kLinha), QStringLiteral("SÉRIE"), serieDocumento(inut.serie), kCentro);
    d.campo(QRectF(x + 2 * q, y, q, kLinha), QStringLiteral("NÚMERO INICIAL"), numeroDocumento(inut.nCTIni), kCentro,
            fonte(9, true));
    d.campo(QRectF(x + 3 * q, y, q, kLinha), QStringLiteral("NÚMERO FINAL"), numeroDocumento(inut.nCTFin), kCentro,
            fonte(9, true));
    y += kLinha;
    // Accepts a two-digit or a four-digit year: 2024 prints as 24, and both 2005 and 5 print as
    // 05.
    d.campo(QRectF(x, y, q, kLinha), QStringLiteral("ANO"), QString::number(inut.ano % 100).rightJustified(2, u'0'), kCentro);
    d.campo(QRectF(x + q, y, q, kLinha), QStringLiteral("UF"), dfe::CodigoUFToUF(inut.cUF), kCentro);
    d.campo(QRectF(x + 2 * q, y, 2 * q, kLinha), QStringLiteral("CNPJ"), formatarCNPJCPF(inut.CNPJ), kCentro);
    y += kLinha + 2;
    y += faixaDeTitulo(d, x, largura, y, QStringLiteral("PROTOCOLO"));
    d.campo(QRectF(x, y, q, kLinha), QStringLiteral("AMBIENTE"), ambiente(inut.tpAmb), kCentro);
    d.campo(QRectF(x + q, y, q, kLinha), QStringLiteral("PROTOCOLO"), ret.nProt, kCentro, fonte(8, true));
    d.campo(QRectF(x + 2 * q, y, 2 * q, kLinha), QStringLiteral("DATA E HORA DO RECEBIMENTO"), dataHora(ret.dhRecbto),
            kCentro);
    y += kLinha;
    // As on the event page, a zero cStat leaves the status blank, so a request without an answer
    // can still be printed.
    const QString situacao = ret.cStat ? QStringLiteral("%1 - %2").arg(ret.cStat).arg(ret.xMotivo) : QString();
    d.campo(QRectF(x, y, largura, kLinha), QStringLiteral("STATUS"), situacao);
    y += kLinha + 2;
    // Drawn even when the justification is empty, unlike the event texts.
    y = blocoDeTexto(d, x, largura, y, QStringLiteral("JUSTIFICATIVA"), inut.xJust);
    rodapeEvento(d, cfg, x, largura, y, inut.tpAmb == dfe::taHomologacao);
    return d.pronto();
}

QString NomePDFInutilizacaoCTe(const cte::TinutCTe &inut)
{
    // A voiding whose ID holds no digits is named "inutilizacao-procInutCTe.pdf".
    return digitosDoId(inut.ID, QStringLiteral("inutilizacao")) + QStringLiteral("-procInutCTe.pdf");
}

} // namespace docprint
