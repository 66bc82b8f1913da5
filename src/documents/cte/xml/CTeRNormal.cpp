// TCTeR: the normal content (cargo, documents and their units, earlier documents, insurance,
// dangerous goods, new vehicles, billing, substitution, the globalised remark, the multimodal
// binding and the CT-e OS groups) and the dispatch to the modal groups.
#include "documents/cte/xml/CTeR.h"

#include "platform/base/Error.h"

using namespace dfe;

namespace cte {

using namespace Qt::StringLiterals;

namespace {

// The text without its first element `tag` (with whatever it holds).
QString semElemento(QString texto, const QString &tag)
{
    // The opening tag is tried bare and then with a space, for one that carries attributes. The
    // character after the name keeps a longer name with the same beginning from matching.
    const QString fecha = u"</"_s + tag + u'>';
    for (const QString &abre : {u'<' + tag + u'>', u'<' + tag + u' '}) {
        const qsizetype inicio = texto.indexOf(abre);
        if (inicio < 0)
            continue;
        const qsizetype fim = texto.indexOf(fecha, inicio);
        // The count runs from the opening tag through the closing one: "<a><m>1</m><b/></a>"
        // without m gives "<a><b/></a>". If the closing tag is missing, everything from the
        // opening tag on is removed.
        texto.remove(inicio, fim < 0 ? texto.size() - inicio : fim + fecha.size() - inicio);
        break;
    }
    return texto;
}

} // namespace

// Selects infCTeNorm at level 1 and leaves it to each reader to find its group at level 2 beneath
// it. lerRodo, lerAereo and lerAquav need their group selected beforehand; lerRodoOS, lerFerrov,
// lerDuto and lerMultimodal select their own and return when it is absent.
void TCTeR::lerInfCTeNorm()
{
    if (!grupo(1, u"infCTeNorm"_s))
        return;
    TInfCTeNorm &norm = CTe.infCTeNorm;
    norm.refCTeCanc = texto(u"refCTeCanc"_s);
    if (grupo(2, u"infServico"_s)) {
        norm.infServico.xDescServ = texto(u"xDescServ"_s);
        norm.infServico.qCarga = moeda(u"qCarga"_s);
    }
    lerInfCarga(2, norm.infCarga);
    lerInfDoc(2, norm.infDoc);
    lerDocAnt();

    if (grupo(2, u"rodo"_s))
        lerRodo(norm.rodo);
    lerRodoOS();
    if (grupo(2, u"aereo"_s))
        lerAereo(norm.aereo);
    if (grupo(2, u"aquav"_s))
        lerAquav(norm.aquav);
    lerFerrov();
    lerDuto();
    lerMultimodal();

    lerCobr(2, norm.cobr);
    lerInfCteSub(2, norm.infCteSub);
    if (grupo(2, u"infGlobalizado"_s))
        norm.infGlobalizado.xObs = texto(u"xObs"_s);
    if (grupo(2, u"infServVinc"_s)) {
        norm.infServVinc.infCTeMultimodal.Clear();
        for (int i = 1; grupo(3, u"infCTeMultimodal"_s, i); ++i)
            norm.infServVinc.infCTeMultimodal.New()->chCTeMultimodal = texto(u"chCTeMultimodal"_s);
    }
    // Runs on a reader of its own and puts Leitor back when done, so the calls above must not
    // depend on the group it selects.
    lerListasDiretas();
}

void TCTeR::lerListasDiretas()
{
    // These lists are infCTeNorm's own children: the air modal's dangerous goods and the
    // multimodal insurance lie inside infModal and stay out of them.
    TInfCTeNorm &norm = CTe.infCTeNorm;
    // None of them anywhere inside: the lists are empty, and the group's text need not be made.
    bool algum = false;
    // The search also reaches into infModal, so a hit may be the air modal's peri and the lists
    // can still turn out empty. After the first hit no further tag is searched.
    for (const QString &tag : {u"infDocRef"_s, u"seg"_s, u"peri"_s, u"veicNovos"_s, u"infGTVe"_s})
        algum = algum || grupo(2, tag);
    if (!algum) {
        norm.infDocRef.Clear();
        norm.seg.Clear();
        norm.peri.Clear();
        norm.veicNovos.Clear();
        norm.infGTVe.Clear();
        return;
    }
    TLeitor proprio;
    // The text is extracted from the document's reader and the modal content is cut out of it, so
    // a peri or seg found in the rest belongs to infCTeNorm itself.
    proprio.Arquivo = semElemento(Leitor.rExtrai(1, u"infCTeNorm"_s), u"infModal"_s);
    proprio.Grupo = proprio.Arquivo;
    // From here grupo, texto and campos work on the cut text. Its outermost element is infCTeNorm,
    // so the children that are at level 2 in the document are sought at level 1.
    m_leitor = &proprio;

    norm.infDocRef.Clear();
    for (int i = 1; grupo(1, u"infDocRef"_s, i); ++i) {
        TinfDocRefCollectionItem *ref = norm.infDocRef.New();
        campos(CamposInfDocRef(), *ref);
        // Read apart and after the table, so this trimmed value is the one that stands in nDoc.
        ref->nDoc = LerBruto(proprio, u"nDoc"_s).trimmed();
        ref->chBPe = texto(u"chBPe"_s);
    }
    norm.seg.Clear();
    for (int i = 1; grupo(1, u"seg"_s, i); ++i)
        campos(CamposSeg(), *norm.seg.New());
    proprio.Grupo = proprio.Arquivo;
    lerPeri(1, norm.peri);
    norm.veicNovos.Clear();
    for (int i = 1; grupo(1, u"veicNovos"_s, i); ++i)
        campos(CamposVeicNovos(), *norm.veicNovos.New());
    norm.infGTVe.Clear();
    for (int i = 1; grupo(1, u"infGTVe"_s, i); ++i) {
        TinfGTVeCollectionItem *gtve = norm.infGTVe.New();
        gtve->chCTe = texto(u"chCTe"_s);
        // Each Comp is sought at level 2, inside the infGTVe selected by the outer loop, so the
        // components stay with their own GTV-e.
        for (int j = 1; grupo(2, u"Comp"_s, j); ++j)
            campos(CamposGTVeComp(), *gtve->Comp.New());
    }
    // proprio ends with this function, so the pointer must go back to Leitor before it returns;
    // later field reads would otherwise go through a reader that no longer exists.
    m_leitor = &Leitor;
}

void TCTeR::lerInfCarga(int nivel, TInfCarga &carga)
{
    if (!grupo(nivel, u"infCarga"_s))
        return;
    campos(CamposInfCarga(), carga);
    carga.infQ.Clear();
    for (int i = 1; grupo(nivel + 1, u"infQ"_s, i); ++i) {
        TInfQCollectionItem *q = carga.infQ.New();
        campos(CamposInfQ(), *q);
        // The unit is the ordinal of the code: a code outside the units is refused rather than
        // taken for another unit.
        const int unidade = inteiroExigido(u"cUnid"_s);
        if (unidade < uM3 || unidade > uMMBTU)
            throw base::Error(u"Código de unidade de medida inválido: %1 (cUnid)"_s.arg(unidade));
        q->cUnid = TUnidMed(unidade);
    }
}

// The three kinds of document are read one after another, each into its own list, and a document
// may mix them. For each item lerUnidades is given the item's level and looks for the units one
// level below it.
void TCTeR::lerInfDoc(int nivel, TInfDoc &doc)
{
    if (!grupo(nivel, u"infDoc"_s))
        return;
    const int n = nivel + 1;
    doc.infNF.Clear();
    for (int i = 1; grupo(n, u"infNF"_s, i); ++i) {
        TInfNFCollectionItem *nf = doc.infNF.New();
        campos(CamposInfNF(), *nf);
        nf->nDoc = LerBruto(*m_leitor, u"nDoc"_s).trimmed();
        lerUnidades(n, *nf);
    }
    doc.infNFe.Clear();
    for (int i = 1; grupo(n, u"infNFe"_s, i); ++i) {
        TInfNFeCollectionItem *nfe = doc.infNFe.New();
        nfe->chave = texto(u"chave"_s);
        // The key may come under either tag: chave is tried first and chNFe is used when that is
        // empty.
        if (nfe->chave.isEmpty())
            nfe->chave = texto(u"chNFe"_s);
        campos(CamposInfNFe(), *nfe);
        lerUnidades(n, *nfe);
    }
    doc.infOutros.Clear();
    for (int i = 1; grupo(n, u"infOutros"_s, i); ++i) {
        TInfOutrosCollectionItem *outro = doc.infOutros.New();
        campos(CamposInfOutros(), *outro);
        lerUnidades(n, *outro);
    }
}

// Cargo units can hang from a transport unit or directly from the document. The transport units
// are read first, each with its own cargo units; the document's own list is filled when there are
// none. Any D with the lists infUnidTransp and infUnidCarga will do.
template <class D>
void TCTeR::lerUnidades(int nivel, D &documento)
{
    documento.infUnidTransp.Clear();
    documento.infUnidCarga.Clear();
    int i = 1;
    for (; grupo(nivel + 1, u"infUnidTransp"_s, i); ++i) {
        TinfUnidTranspCollectionItem *u = documento.infUnidTransp.New();
        u->tpUnidTransp = codigo(StrToUnidTransp, u"tpUnidTransp"_s);
        u->idUnidTransp = texto(u"idUnidTransp"_s);
        // The unit's own share comes after its cargo units; a cargo unit's share is never its.
        const QString unidade = m_leitor->rExtrai(nivel + 1, u"infUnidTransp"_s, {}, i);
        const qsizetype ultimaCarga = unidade.lastIndexOf(u"</infUnidCarga>"_s);
        // The last qtdRat is the unit's own if it closes after the last cargo unit. In
        // "...</infUnidCarga><qtdRat>2.50</qtdRat></infUnidTransp>" that gives 2.5. If the last
        // one lies inside a cargo unit, its end comes before "</infUnidCarga>" and the share stays
        // 0. Without cargo units ultimaCarga is -1, and any qtdRat passes.
        const qsizetype abre = unidade.lastIndexOf(u"<qtdRat>"_s), fecha = unidade.lastIndexOf(u"</qtdRat>"_s);
        u->qtdRat = 0;
        if (ultimaCarga < fecha && abre >= 0 && fecha > abre) {
            bool ok = false;
            // The 8 is the length of "<qtdRat>". A decimal comma is accepted as well as a point,
            // and text that is not a number gives 0.
            const double q = unidade.mid(abre + 8, fecha - abre - 8).trimmed().replace(u',', u'.').toDouble(&ok);
            u->qtdRat = ok ? q : 0;
        }
        for (int j = 1; grupo(nivel + 2, u"lacUnidTransp"_s, j); ++j)
            u->lacUnidTransp.New()->nLacre = texto(u"nLacre"_s);
        // The seal loop has moved the reader; this transport unit is selected again so that its
        // cargo units, and not another's, are read.
        grupo(nivel + 1, u"infUnidTransp"_s, i);
        lerUnidCarga(nivel + 2, u->infUnidCarga);
    }
    // i is still 1 when the loop found no transport unit. With one present, a search from the
    // document would also find the cargo units nested in it and list them twice.
    if (i == 1)
        lerUnidCarga(nivel + 1, documento.infUnidCarga);
}

// Used for the cargo units of a transport unit and for those directly under a document; nivel is
// that of infUnidCarga itself, with its seals one level deeper.
void TCTeR::lerUnidCarga(int nivel, TinfUnidCargaCollection &lista)
{
    lista.Clear();
    for (int i = 1; grupo(nivel, u"infUnidCarga"_s, i); ++i) {
        TinfUnidCargaCollectionItem *u = lista.New();
        u->tpUnidCarga = codigo(StrToUnidCarga, u"tpUnidCarga"_s);
        u->idUnidCarga = texto(u"idUnidCarga"_s);
        u->qtdRat = real(u"qtdRat"_s);
        for (int j = 1; grupo(nivel + 1, u"lacUnidCarga"_s, j); ++j)
            u->lacUnidCarga.New()->nLacre = texto(u"nLacre"_s);
    }
}

// Four nested levels: the issuers at 3, their idDocAnt at 4, and the paper and electronic
// documents at 5. Both kinds are sought in each idDocAnt and kept in separate lists.
void TCTeR::lerDocAnt()
{
    if (!grupo(2, u"docAnt"_s))
        return;
    TEmiDocAntCollection &lista = CTe.infCTeNorm.docAnt.emiDocAnt;
    lista.Clear();
    for (int i = 1; grupo(3, u"emiDocAnt"_s, i); ++i) {
        TEmiDocAntCollectionItem *e = lista.New();
        e->CNPJCPF = CNPJCPF();
        e->IE = texto(u"IE"_s);
        campos(CamposEmiDocAnt(), *e);
        for (int j = 1; grupo(4, u"idDocAnt"_s, j); ++j) {
            TIdDocAntCollectionItem *id = e->idDocAnt.New();
            for (int k = 1; grupo(5, u"idDocAntPap"_s, k); ++k)
                campos(CamposIdDocAntPap(), *id->idDocAntPap.New());
            for (int k = 1; grupo(5, u"idDocAntEle"_s, k); ++k) {
                TIdDocAntEleCollectionItem *ele = id->idDocAntEle.New();
                // The key of an electronic document is chCTe from version 3 on and chave in
                // version 2, and each goes to its own field; the other field is not touched.
                if (v3())
                    ele->chCTe = texto(u"chCTe"_s);
                else
                    ele->chave = texto(u"chave"_s);
            }
        }
    }
}

// Called at level 3 for the air modal and at level 1 on the cut text of lerListasDiretas. The list
// is cleared first, so a document without peri ends with an empty list.
void TCTeR::lerPeri(int nivel, TPeriCollection &lista)
{
    lista.Clear();
    for (int i = 1; grupo(nivel, u"peri"_s, i); ++i) {
        TPeriCollectionItem *p = lista.New();
        // Both tables and the totals in infTotAP fill the same item. infTotAP comes last because
        // selecting it changes the current group for the field reads.
        campos(CamposPeri2(), *p);
        campos(CamposPeri3(), *p);
        if (grupo(nivel + 1, u"infTotAP"_s))
            campos(CamposInfTotAP(), *p);
    }
}

void TCTeR::lerCobr(int nivel, TCobr &cobr)
{
    if (!grupo(nivel, u"cobr"_s))
        return;
    if (grupo(nivel + 1, u"fat"_s))
        campos(CamposFat(), cobr.fat);
    // Cleared inside cobr: without that group the model's bills stay, while a cobr without dup
    // empties them.
    cobr.dup.Clear();
    for (int i = 1; grupo(nivel + 1, u"dup"_s, i); ++i)
        campos(CamposDup(), *cobr.dup.New());
}

void TCTeR::lerInfCteSub(int nivel, TInfCteSub &sub)
{
    if (!grupo(nivel, u"infCteSub"_s))
        return;
    sub.chCte = texto(u"chCte"_s);
    // In version 2 refCteAnu is taken from tomaNaoICMS alone, at the end of this method, and the
    // field of sub itself is left as it was.
    if (v3())
        sub.refCteAnu = texto(u"refCteAnu"_s);
    // Converting an absent tag would set the indicator from an empty text, so the model's value is
    // kept unless the document has one.
    if (!texto(u"indAlteraToma"_s).isEmpty())
        sub.indAlteraToma = codigo(StrToIndicador, u"indAlteraToma"_s);
    if (grupo(nivel + 1, u"tomaICMS"_s)) {
        sub.tomaICMS.refNFe = texto(u"refNFe"_s);
        sub.tomaICMS.refCte = texto(u"refCte"_s);
        if (grupo(nivel + 2, u"refNF"_s)) {
            sub.tomaICMS.refNF.CNPJCPF = CNPJCPF();
            campos(CamposRefNF(), sub.tomaICMS.refNF);
        }
    }
    // tomaICMS and refNF may have been selected above. tomaNaoICMS lies beside tomaICMS, not in
    // it, so infCteSub is made the current group again before the search.
    grupo(nivel, u"infCteSub"_s);
    if (grupo(nivel + 1, u"tomaNaoICMS"_s))
        sub.tomaNaoICMS.refCteAnu = texto(u"refCteAnu"_s);
}

} // namespace cte
