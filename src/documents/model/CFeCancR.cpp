// The CF-e cancellation reader.
#include "documents/model/CFeCancR.h"

#include "documents/model/CFeCampos.h"
#include "documents/model/CFeR.h"
#include "documents/dfe/CamposXML.h"
#include "documents/dfe/ValorCampo.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

// Fills the model group by group, each extraction narrowing the reader to the group whose fields
// are read next. The infCFe group goes first because its layout version is passed to the field
// lists of the later ones. A missing group is skipped and keeps its cleared values.
bool TCFeCancR::LerXml()
{
    CFeCanc.Clear();
    Leitor.Grupo = Leitor.Arquivo;
    lerInfCFe();
    lerIde();
    lerEmit();
    if (!Leitor.rExtrai(1, u"dest"_s).isEmpty())
        CFeCanc.Dest.CNPJCPF = Leitor.rCampoCNPJCPF();
    if (!Leitor.rExtrai(1, u"total"_s).isEmpty())
        CFeCanc.Total.vCFe = LerMoeda(Leitor, u"vCFe"_s);
    if (!Leitor.rExtrai(1, u"infAdic"_s).isEmpty())
        LerObsFiscoCFe(Leitor, 2, CFeCanc.InfAdic.obsFisco);
    LerAssinaturaCFe(Leitor, CFeCanc.signature);
    return true;
}

void TCFeCancR::lerInfCFe()
{
    if (Leitor.rExtrai(1, u"infCFe"_s).isEmpty())
        return;
    // Upper-casing the identifier before removing the prefix accepts it in any letter case:
    // "CFe3525" becomes "CFE3525", then "3525".
    cfecanc::TInfCFe &inf = CFeCanc.infCFe;
    // The model keeps the bare key; the prefix belongs to the document's identifier only.
    inf.ID = Leitor.rAtributo(u"Id="_s).toUpper().remove(u"CFE"_s);
    QString versao;
    // A version that is not a number becomes 0, and reading goes on with that layout.
    inf.versao = NumeroDeTexto(Leitor.rAtributo(u"versao="_s), versao) ? versao.toDouble() : 0.0;
    inf.chCanc = Leitor.rAtributo(u"chCanc="_s);
    // The cancellation's own date and time come before ide, whose fields have the same names.
    const QString grupo = Leitor.Grupo;
    const qsizetype ide = grupo.indexOf(u"<ide"_s);
    // Without an ide group the whole text is searched.
    Leitor.Grupo = ide < 0 ? grupo : grupo.left(ide);
    rCampos(Leitor, CamposCFeCancInfCFe(), inf, inf.versao);
    Leitor.Grupo = grupo;
}

void TCFeCancR::lerIde()
{
    if (Leitor.rExtrai(1, u"ide"_s).isEmpty())
        return;
    cfecanc::Tide &ide = CFeCanc.ide;
    rCampos(Leitor, CamposCFeCancIde(), ide, CFeCanc.infCFe.versao);
    ide.CNPJ = LerBruto(Leitor, u"CNPJ"_s);
    rCampos(Leitor, CamposCFeCancIdeAC(true), ide, CFeCanc.infCFe.versao);
}

void TCFeCancR::lerEmit()
{
    if (Leitor.rExtrai(1, u"emit"_s).isEmpty())
        return;
    cfecanc::TEmit &e = CFeCanc.Emit;
    e.CNPJ = Leitor.rCampoCNPJCPF();
    rCampos(Leitor, CamposCFeCancEmitNome(), e, CFeCanc.infCFe.versao);
    rCampos(Leitor, CamposCFeCancEmitFiscal(), e, CFeCanc.infCFe.versao);
    // Read last because it narrows the reader to the address; the issuer's own fields, even those
    // written after the address, must be read before it.
    if (Leitor.rExtrai(2, u"enderEmit"_s).isEmpty())
        return;
    rCampos(Leitor, CamposCFeCancEnderEmit(), e.EnderEmit, CFeCanc.infCFe.versao);
}

} // namespace docfiscal
