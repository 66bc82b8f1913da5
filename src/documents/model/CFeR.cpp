// The CF-e reader: the frame, the parties, the items with their taxes, totals, payments, notes and
// the signature values.
#include "documents/model/CFeR.h"

#include "documents/model/CFeCampos.h"
#include "documents/model/CFeCodigos.h"
#include "documents/dfe/CamposXML.h"
#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/ValorCampo.h"
#include "platform/base/Error.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;
using base::Currency;

namespace {

// A version attribute: its value rounded to four places, or `atual` when it is empty or no number.
Currency versaoLida(const QString &texto, const Currency &atual)
{
    QString canonico;
    if (!NumeroDeTexto(texto.trimmed(), canonico))
        return atual;
    return Currency::fromString(ArredondarDecimal(canonico, 4));
}

// Drops the converter's ok flag: an unknown code is no error here, and the field takes whatever
// value the converter returns for it.
template <typename E>
E codigo(E (*conversor)(bool &, const QString &), const QString &texto)
{
    bool ok = false;
    return conversor(ok, texto);
}

} // namespace

// Besides answering whether the group exists, a hit makes it the current extraction, so the field
// reads that follow look inside it. Levels nest: a level 2 group is searched within the last level
// 1 group, so calls have to go from the outside in. The item count starts at 1.
bool TCFeR::grupo(int nivel, const QString &tag, int item)
{
    return !Leitor.rExtrai(nivel, tag, QString(), item).isEmpty();
}

QString TCFeR::texto(const QString &tag) { return LerTexto(Leitor, tag); }
int TCFeR::inteiro(const QString &tag) { return LerInteiro(Leitor, tag); }
Currency TCFeR::moeda(const QString &tag) { return LerMoeda(Leitor, tag); }
double TCFeR::real(const QString &tag) { return LerReal(Leitor, tag); }

bool TCFeR::versaoDesde(const char *versao) const
{
    // Goes by the version in the model, so lerInfCFe has to run first; if the document gives none,
    // the one the model held decides.
    return CFe.infCFe.versao >= Currency::fromString(QString::fromLatin1(versao));
}

bool TCFeR::LerXml()
{
    const QString &doc = Leitor.Arquivo;
    // The quote style is taken from the versao attribute because lerItem searches for det with its
    // quotes included, and a search with the other quote would not find the item.
    m_aspas = doc.contains(u"versao='"_s) ? u'\'' : u'"';
    // A device's document stands on its own; the application's form completes what the model holds.
    if (doc.contains(u"<nserieSAT>"_s))
        CFe.Clear();
    Leitor.Grupo = doc;
    // First of the groups, because the version it stores decides further down where the fiscal
    // notes are read from.
    lerInfCFe();
    lerIde();
    lerEmit();
    lerDest();
    lerEntrega();
    lerItens();
    lerTotal();
    lerPgto();
    lerInfAdic();
    if (versaoDesde("0.08"))
        LerObsFiscoCFe(Leitor, 1, CFe.obsFisco, nullptr);
    LerAssinaturaCFe(Leitor, CFe.signature);
    return true;
}

void TCFeR::lerInfCFe()
{
    if (!grupo(1, u"infCFe"_s))
        return;
    cfe::TInfCFe &inf = CFe.infCFe;
    // The model keeps the bare key; the prefix belongs to the document's identifier only.
    inf.ID = Leitor.rAtributo(u"Id="_s).toUpper().remove(u"CFE"_s);
    inf.versao = versaoLida(Leitor.rAtributo(u"versao="_s), inf.versao);
    bool ok = false;
    // A versaoSB that is missing or no integer leaves the model's value, as versaoLida does for
    // the other two versions.
    const int sb = Leitor.rAtributo(u"versaoSB="_s).trimmed().toInt(&ok);
    if (ok)
        inf.versaoSB = sb;
    inf.versaoDadosEnt = versaoLida(Leitor.rAtributo(u"versaoDadosEnt="_s), inf.versaoDadosEnt);
}

void TCFeR::lerIde()
{
    if (!grupo(1, u"ide"_s))
        return;
    rCampos(Leitor, CamposCFeIde(), CFe.ide, versao());
    CFe.ide.CNPJ = LerBruto(Leitor, u"CNPJ"_s);
    rCampos(Leitor, CamposCFeIdeAC(true), CFe.ide, versao());
}

void TCFeR::lerEmit()
{
    if (!grupo(1, u"emit"_s))
        return;
    cfe::TEmit &emitente = CFe.Emit;
    // The application form leaves the emitter's names out: what the model holds stays.
    if (const QString cnpj = Leitor.rCampoCNPJCPF(); !cnpj.trimmed().isEmpty())
        emitente.CNPJ = cnpj;
    rCampos(Leitor, CamposCFeEmitNome(), emitente, versao());
    rCampos(Leitor, CamposCFeEmitFiscal(true), emitente, versao());
    // Read after the emitter's own fields, because this extraction moves the reader on to the
    // address.
    if (grupo(2, u"enderEmit"_s)) {
        rCampos(Leitor, CamposCFeEnderEmit(), emitente.EnderEmit, versao());
    }
}

void TCFeR::lerDest()
{
    if (!grupo(1, u"dest"_s))
        return;
    CFe.Dest.CNPJCPF = Leitor.rCampoCNPJCPF();
    rCampos(Leitor, CamposCFeDest(), CFe.Dest, versao());
}

void TCFeR::lerEntrega()
{
    if (!grupo(1, u"entrega"_s))
        return;
    rCampos(Leitor, CamposCFeEntrega(), CFe.Entrega, versao());
}

void TCFeR::lerItens()
{
    // Kept so that the catch below can put the reader back on the whole document. The copy is
    // cheap, as QString shares its data.
    const QString documento = Leitor.Arquivo;
    try {
        Leitor.ParaCadaItem(m_aspas, false, [this](const QString &numero) { lerItem(numero); });
    } catch (...) {
        // The CF-e reader goes on with the document after a bad item.
        Leitor.Arquivo = documento;
        Leitor.Grupo = documento;
        // Goes on to the caller of LerXml: the totals, payments, notes and signature that come
        // after the items are not read, and the items already appended stay.
        throw;
    }
}

void TCFeR::lerItem(const QString &numero)
{
    bool ok = false;
    const int nItem = numero.trimmed().toInt(&ok);
    // Checked before Det.New(), so a number such as "1a" adds no item.
    if (!ok)
        throw base::Error(u"O número do item (nItem) não é um número inteiro: \"%1\""_s.arg(numero));
    // The opening tag is searched with the number as written, not with nItem: "01" is looked for
    // as 01 while the model gets 1. The closing tag is named apart because it carries no
    // attribute.
    Leitor.rExtrai(1, u"det nItem="_s + m_aspas + numero + m_aspas, u"det"_s);
    cfe::TDetCollectionItem &item = *CFe.Det.New();
    item.nItem = nItem;
    rCampos(Leitor, CamposCFeDet(), item, versao());
    if (grupo(2, u"prod"_s))
        lerProd(item.Prod);
    if (grupo(2, u"imposto"_s))
        lerImposto(item.Imposto);
}

void TCFeR::lerProd(cfe::TProd &p)
{
    rCampos(Leitor, CamposCFeProd(true), p, versao());
    // Derived, so it has to follow the read that fills indRegra: truncation marks the item as
    // fuel, another rule does not.
    p.EhCombustivel = p.indRegra == irTruncamento;
    rCampos(Leitor, CamposCFeProdANP(), p, versao());
    // Each hit moves the reader into a note at level 3, so the product's own fields are read
    // before this loop. The first number without a group ends it.
    for (int i = 1; grupo(3, u"obsFiscoDet"_s, i); ++i) {
        cfe::TobsFiscoDetCollectionItem &obs = *p.obsFiscoDet.New();
        obs.xCampoDet = ReverterFiltroTextoXML(Leitor.rAtributo(u"xCampoDet="_s));
        obs.xTextoDet = texto(u"xTextoDet"_s);
    }
}

void TCFeR::lerImposto(cfe::TImposto &imp)
{
    rCampos(Leitor, CamposCFeImposto(), imp, versao());
    // Each tax group is looked up on its own within imposto, so an absent one leaves the new
    // item's initial values for that tax.
    if (grupo(3, u"ICMS"_s)) {
        rCampos(Leitor, CamposCFeICMS(), imp.ICMS, versao());
        // The code passes through a number, so leading zeros are gone before the conversion: 0102
        // is looked up as "102".
        imp.ICMS.CSOSN = codigo(StrToCSOSNIcms, QString::number(inteiro(u"CSOSN"_s)));
    }
    if (grupo(3, u"PIS"_s))
        rCampos(Leitor, CamposCFePIS(), imp.PIS, versao());
    if (grupo(3, u"PISST"_s))
        rCampos(Leitor, CamposCFePISST(), imp.PISST, versao());
    if (grupo(3, u"COFINS"_s))
        rCampos(Leitor, CamposCFeCOFINS(), imp.COFINS, versao());
    if (grupo(3, u"COFINSST"_s))
        rCampos(Leitor, CamposCFeCOFINSST(), imp.COFINSST, versao());
    if (grupo(3, u"ISSQN"_s)) {
        cfe::TISSQN &s = imp.ISSQN;
        rCampos(Leitor, CamposCFeISSQN(true), s, versao());
        rCampos(Leitor, CamposCFeISSQNNatureza(), s, versao());
        s.indIncFisc = codigo(StrToIndIncentivo, QString::number(inteiro(u"indIncFisc"_s)));
    }
}

void TCFeR::lerTotal()
{
    if (!grupo(1, u"total"_s))
        return;
    cfe::TTotal &t = CFe.Total;
    rCampos(Leitor, CamposCFeTotal(), t, versao());
    rCampos(Leitor, CamposCFeTotalLei12741(), t, versao());
    // The fields directly under total were read first, since from here on a hit leaves the reader
    // in one of the level 2 groups.
    if (grupo(2, u"ICMSTot"_s))
        rCampos(Leitor, CamposCFeICMSTot(), t.ICMSTot, versao());
    if (grupo(2, u"ISSQNtot"_s))
        rCampos(Leitor, CamposCFeISSQNtot(), t.ISSQNtot, versao());
    if (grupo(2, u"DescAcrEntr"_s))
        rCampos(Leitor, CamposCFeDescAcrEntr(), t.DescAcrEntr, versao());
}

void TCFeR::lerPgto()
{
    if (!grupo(1, u"pgto"_s))
        return;
    rCampos(Leitor, CamposCFePgto(), CFe.Pagto, versao());
    // New() runs only after a group is found: one payment for each MP, none for the number that
    // ends the loop.
    for (int i = 1; grupo(2, u"MP"_s, i); ++i)
        rCampos(Leitor, CamposCFeMP(), *CFe.Pagto.New(), versao());
}

void TCFeR::lerInfAdic()
{
    if (!grupo(1, u"infAdic"_s))
        return;
    rCampos(Leitor, CamposCFeInfAdic(), CFe.InfAdic, versao());
    // Up to 0.07 the fiscal notes lie inside infAdic; the document-level list mirrors them.
    if (!versaoDesde("0.08"))
        LerObsFiscoCFe(Leitor, 2, CFe.InfAdic.obsFisco, &CFe.obsFisco);
}

void LerObsFiscoCFe(TLeitor &leitor, int nivel, cfe::TobsFiscoCollection &lista, cfe::TobsFiscoCollection *copia)
{
    for (int i = 1; !leitor.rExtrai(nivel, u"obsFisco"_s, QString(), i).isEmpty(); ++i) {
        cfe::TobsFiscoCollectionItem &obs = *lista.New();
        obs.xCampo = ReverterFiltroTextoXML(leitor.rAtributo(u"xCampo="_s));
        obs.xTexto = LerTexto(leitor, u"xTexto"_s);
        if (copia)
            *copia->New() = obs;
    }
}

void LerAssinaturaCFe(TLeitor &leitor, TSignature &s)
{
    // The search starts again from the whole text, whatever group was read last. Grupo stays there
    // afterwards, so a caller that goes on reading has to extract its group anew.
    leitor.Grupo = leitor.Arquivo;
    s.URI = leitor.rAtributo(u"URI="_s, u"Reference"_s);
    s.DigestValue = LerTexto(leitor, u"DigestValue"_s);
    s.SignatureValue = LerTexto(leitor, u"SignatureValue"_s);
    s.X509Certificate = LerTexto(leitor, u"X509Certificate"_s);
}

} // namespace docfiscal
