// The note-level rejection rules: identification, parties, places, carrier, the NFC-e and NF-e
// restrictions, the invoice, the download authorisations and the payments.
#include "documents/nfe/RegrasNegocioNFe.h"

#include "documents/dfe/Conversao.h"
#include "documents/model/UtilNFe.h"
#include "documents/nfe/RegrasNegocioUtil.h"
#include "platform/fiscalutil/Documento.h"

using namespace dfe;

namespace nfe {

using namespace Qt::StringLiterals;
using namespace docfiscal;
using namespace regrasnegocio;

// The answer about the access key is worked out by the caller and only reported here, as rule 502.
// Nothing is checked until Executar runs.
RegrasNegocioNFe::RegrasNegocioNFe(const TNFe &nfe, const ContextoRegrasNegocio &contexto, bool chaveCorresponde)
    : m_nfe(nfe), m_contexto(contexto), m_chaveCorresponde(chaveCorresponde)
{
}

// Compared in whole hundredths, 4.00 being 400, which avoids testing fractional numbers for order.
bool RegrasNegocioNFe::versao4() const
{
    return centesimos(m_nfe.infNFe.Versao) >= 400;
}

// The condition is computed before the call, whether or not it fires. A test that reads an element
// of a list therefore needs its own guard, as in regrasNFe.
void RegrasNegocioNFe::regra(bool dispara, const QString &mensagem)
{
    if (dispara)
        m_erros += mensagem + u"\r\n"_s;
}

// Completes a message that must end in "[nItem: ": item 3 gives "[nItem: 3]". A text without that
// ending would come out with a stray bracket.
void RegrasNegocioNFe::regraItem(bool dispara, const QString &mensagem, const TDetCollectionItem &item)
{
    if (dispara)
        m_erros += mensagem + QString::number(item.Prod.nItem) + u"]\r\n"_s;
}

// Clears the state of the previous run, applies the rule groups in a fixed order and returns the
// collected text, empty when no rule fired. The order of the groups is the order of the lines;
// regrasItens must stay ahead of regrasTotais, which reads the sums and flags it leaves behind.
QString RegrasNegocioNFe::Executar()
{
    // Receipt is taken as five minutes from now, so an issuer's clock slightly ahead is tolerated.
    // At 10:00 the limit is 10:05: an emission at 10:04 passes and one at 10:06 fires rule 703.
    m_recebimento = relogio(m_contexto.Agora).addSecs(5 * 60);
    m_erros.clear();
    // These flags and the sums are only ever added to during the item pass; without the reset a
    // second call would mix in the first one's items.
    m_faturamentoDireto = m_importacao = m_ufConsumo = false;
    m_somas = {};

    regrasGerais();
    regrasEmissao();
    regrasEmitente();
    regrasLocais();
    if (nfce()) {
        regrasNFCe();
        regrasTransporteNFCe();
    }
    if (m_nfe.Ide.modelo == 55) {
        regrasNFe();
        regrasDestinatarioNFe();
        regrasVersao4NFe();
    }
    regrasAutXML();
    regrasItens();
    regrasTotais();
    regrasPagamentos();

    // The heading with the note's number is added only when there are errors, so an empty result
    // reliably means that no rule fired.
    if (m_erros.isEmpty())
        return {};
    return u"Erro(s) nas Regras de negócios da nota: "_s + QString::number(m_nfe.Ide.nNF) + u"\r\n"_s + m_erros;
}

// Checks common to both models: layout version, access key, emission time, and the agreement of
// the municipality and state codes.
void RegrasNegocioNFe::regrasGerais()
{
    const TIde &ide = m_nfe.Ide;
    const TEmit &emitente = m_nfe.Emit;
    const QDateTime dEmi = relogio(ide.dEmi);

    // The lowest accepted layout is 3.10, which is 310 in hundredths.
    regra(centesimos(m_nfe.infNFe.Versao) < 310, u"701-Rejeição: Versão inválida"_s);
    regra(!m_chaveCorresponde, u"502-Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos "
                               "campos correspondentes"_s);
    // The reader keeps a code of zeros as a negative number: it is zero all the same.
    regra(!CodigoNumericoValido(std::max(ide.cNF, 0), ide.nNF, 8),
          u"897-Rejeição: Código numérico em formato inválido "_s);
    // The first two digits of a municipality code are its state: 3550308 gives "35", which must be
    // the state the component is configured for.
    regra(QString::number(emitente.EnderEmit.cMun).left(2) != QString::number(m_contexto.UFCodigo),
          u"226-Rejeição: Código da UF do Emitente diverge da UF autorizadora"_s);
    regra(dEmi > m_recebimento, u"703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento"_s);
    // Together with the rule above this frames the emission: not after the receipt limit, nor more
    // than 30 days before it.
    regra(maisDeDias(dEmi, m_recebimento, 30), u"228-Rejeição: Data de Emissão muito atrasada"_s);
    regra(!ChaveAcessoValida(m_nfe.infNFe.ID),
          u"253-Rejeição: Digito Verificador da chave de acesso composta inválida"_s);
    regra(!CodigoMunicipioValido(ide.cMunFG), u"270-Rejeição: Código Município do Fato Gerador: dígito inválido"_s);
    // Compares the state inside the municipality code with the one the issuer's address names, so
    // a code with a good check digit but from another state is still caught.
    regra(ufDoMunicipio(ide.cMunFG) != codigoUF(emitente.EnderEmit.UF),
          u"271-Rejeição: Código Município do Fato Gerador: difere da UF do emitente"_s);
}

// Sets the note's emission type against the mode and environment the component is working in, then
// checks that the contingency reason and time are present exactly where the type calls for them.
void RegrasNegocioNFe::regrasEmissao()
{
    const TIde &ide = m_nfe.Ide;
    const QDateTime dhCont = relogio(ide.dhCont);
    const TpcnTipoEmissao forma = m_contexto.FormaEmissao;
    // The two SVC services are treated as one: a note marked for either passes rule 713 when the
    // component is set to the other.
    const bool svc = ide.tpEmis == teSVCAN || ide.tpEmis == teSVCRS;
    // This rule catches a contingency note sent in normal mode; the next two catch the reverse, a
    // component in contingency with a note not marked for it.
    regra((ide.tpEmis == teSCAN || svc) && forma == teNormal,
          u"570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC"_s);
    regra(forma == teSCAN && ide.tpEmis != teSCAN,
          u"571-Rejeição: Tipo de Emissão informado diferente de 3 para contingência SCAN"_s);
    regra((forma == teSVCAN || forma == teSVCRS) && !svc,
          u"713-Rejeição: Tipo de Emissão diferente de 6 ou 7 para contingência da SVC acessada"_s);
    regra(m_contexto.Ambiente != ide.tpAmb,
          u"252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do ambiente da NF-e difere do "
          "ambiente do Web Service)"_s);
    regra((ide.procEmi == peAvulsaFisco || ide.procEmi == peAvulsaContribuinte) && ide.tpEmis != teNormal,
          u"370-Rejeição: Nota Fiscal Avulsa com tipo de emissão inválido"_s);
    // Either leftover is enough to fire: a note put back to normal emission must have both the
    // reason and the contingency time cleared.
    regra(ide.tpEmis == teNormal && (!ide.xJust.isEmpty() || informada(ide.dhCont)),
          u"556-Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal"_s);
    // Required for these three types alone; SCAN and SVC notes without a reason are not reported
    // here.
    regra((ide.tpEmis == teContingencia || ide.tpEmis == teFSDA || ide.tpEmis == teOffLine) && ide.xJust.isEmpty(),
          u"557-A Justificativa de entrada em contingência deve ser informada"_s);
    regra(dhCont > m_recebimento,
          u"558-Rejeição: Data de entrada em contingência posterior a data de recebimento"_s);
    // The test for a filled date comes first, so a note without contingency is not reported as
    // thirty days late.
    regra(informada(ide.dhCont) && maisDeDias(dhCont, m_recebimento, 30),
          u"569-Rejeição: Data de entrada em contingência muito atrasada"_s);
}

// Checks the issuer's document, address and state registration, and also the recipient's CNPJ for
// both models. A recipient document of up to 11 characters is left to regrasDestinatarioNFe.
void RegrasNegocioNFe::regrasEmitente()
{
    const TEmit &emitente = m_nfe.Emit;
    regra(!CNPJCPFValido(emitente.CNPJCPF), u"207-Rejeição: CNPJ do emitente inválido"_s);
    regra(!CodigoMunicipioValido(emitente.EnderEmit.cMun),
          u"272-Rejeição: Código Município do Emitente: dígito inválido"_s);
    // The address must agree with itself: a municipality of one state under the UF of another
    // fires even when its check digit is right.
    regra(ufDoMunicipio(emitente.EnderEmit.cMun) != codigoUF(emitente.EnderEmit.UF),
          u"273-Rejeição: Código Município do Emitente: difere da UF do emitente"_s);
    regra(emitente.IE.isEmpty(), u"229-Rejeição: IE do emitente não informada"_s);
    regra(!IEValida(emitente.IE, emitente.EnderEmit.UF), u"209-Rejeição: IE do emitente inválida "_s);
    // Twelve or thirteen characters are no CNPJ either: they fail here rather than escape both checks.
    const QString dest = fiscalutil::documentoSemPontuacao(m_nfe.Dest.CNPJCPF.trimmed());
    regra(dest.size() > 11 && (dest.size() != 14 || !CNPJValido(dest)),
          u"208-Rejeição: CNPJ do destinatário inválido"_s);
}

// The three checks shared by the pick-up and delivery places; the caller supplies the messages, in
// the order abroad, check digit, state. A place left entirely blank fires none of them.
void RegrasNegocioNFe::regrasLocal(const TLocal &local, const QString &exterior, const QString &digito,
                                   const QString &estado)
{
    regra(local.UF == u"EX"_s && local.cMun != 9999999, exterior);
    // The municipality name shows that the place was filled in, so a code of zero beside a name is
    // tested and not taken for a missing place.
    regra(local.UF != u"EX"_s && !local.xMun.isEmpty() && !CodigoMunicipioValido(local.cMun), digito);
    // Needs both the state and the code. The state lookup is the variant that accepts "EX", since
    // a place abroad reaches this rule with its own code.
    regra(!local.UF.isEmpty() && local.cMun > 0 && ufDoMunicipio(local.cMun) != codigoUFouExterior(local.UF), estado);
}

// Applies regrasLocal to pick-up and delivery, then checks the carrier, whose data is optional: a
// blank document and a blank registration raise nothing.
void RegrasNegocioNFe::regrasLocais()
{
    regrasLocal(m_nfe.Retirada,
                u"513-Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF retirada = \"EX\""_s,
                u"276-Rejeição: Código Município do Local de Retirada: dígito inválido"_s,
                u"277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de Retirada"_s);
    regrasLocal(m_nfe.Entrega,
                u"515-Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF entrega = \"EX\""_s,
                u"278-Rejeição: Código Município do Local de Entrega: dígito inválido"_s,
                u"279-Rejeição: Código Município do Local de Entrega: difere da UF do Local de Entrega"_s);

    const TTransporta &t = m_nfe.Transp.Transporta;
    // A document of any length but 11 or 14 fails one of the two checks.
    const QString doc = fiscalutil::documentoSemPontuacao(t.CNPJCPF.trimmed());
    // Length decides the rule: 12 characters fire 542 and 9 fire 543, while 14 and 11 go on to the
    // check digits.
    regra(doc.size() > 11 && (doc.size() != 14 || !CNPJValido(doc)), u"542-Rejeição: CNPJ do Transportador inválido"_s);
    regra(!doc.isEmpty() && doc.size() <= 11 && (doc.size() != 11 || !CPFValido(doc)),
          u"543-Rejeição: CPF do Transportador inválido"_s);
    // A registration can only be checked against its state's format, so giving one makes the state
    // mandatory.
    regra(!t.IE.trimmed().isEmpty() && t.UF.trimmed().isEmpty(), u"559-Rejeição: UF do Transportador não informada"_s);
    regra(!t.IE.trimmed().isEmpty() && !IEValida(t.IE, t.UF), u"544-Rejeição: IE do Transportador inválida"_s);
}

// The restrictions of the consumer note on identification and recipient: an outgoing, internal,
// normal sale to a final consumer, made in person or delivered at home. Carriage, billing and
// payment follow in regrasTransporteNFCe.
void RegrasNegocioNFe::regrasNFCe()
{
    const TIde &ide = m_nfe.Ide;
    const bool entrega = ide.indPres == pcEntregaDomicilio;
    // The emission types transmitted at once. The others, such as off-line contingency, are sent
    // later by nature and must not be held to the short delay below.
    const bool emissaoOnline =
        ide.tpEmis == teNormal || ide.tpEmis == teSCAN || ide.tpEmis == teSVCAN || ide.tpEmis == teSVCRS;
    // m_recebimento already lies five minutes ahead, so subtracting ten leaves five: at 10:00 the
    // limit is 9:55, and an on-line note issued at 9:50 fires.
    regra(relogio(ide.dEmi) < m_recebimento.addSecs(-10 * 60) && emissaoOnline,
          u"704-Rejeição: NFC-e com Data-Hora de emissão atrasada"_s);
    regra(informada(ide.dSaiEnt), u"705-Rejeição: NFC-e com data de entrada/saída"_s);
    regra(ide.tpNF == tnEntrada, u"706-Rejeição: NFC-e para operação de entrada"_s);
    regra(ide.idDest != doInterna, u"707-NFC-e para operação interestadual ou com o exterior"_s);
    // The mirror of rule 710 in regrasNFe: the two formats required here are the ones refused for
    // model 55.
    regra(ide.tpImp != tiNFCe && ide.tpImp != tiMsgEletronica,
          u"709-Rejeição: NFC-e com formato de DANFE inválido"_s);
    regra(ide.tpEmis == teSCAN, u"782-Rejeição: NFC-e não é autorizada pelo SCAN"_s);
    regra(ide.tpEmis == teSVCAN || ide.tpEmis == teSVCRS, u"783-Rejeição: NFC-e não é autorizada pela SVC"_s);
    regra(ide.finNFe != fnNormal, u"715-Rejeição: Rejeição: NFC-e com finalidade inválida"_s);
    regra(ide.indFinal == cfNao, u"716-Rejeição: NFC-e em operação não destinada a consumidor final"_s);
    // Home delivery is the one exception to a sale in person, and it brings duties of its own: an
    // address (787) and a carrier (786).
    regra(ide.indPres != pcPresencial && !entrega, u"717-Rejeição: NFC-e em operação não presencial"_s);
    // No state is known to forbid home delivery: the list holds only a placeholder.
    static const QStringList ufsSemEntrega{u"XX"_s};
    regra(entrega && ufsSemEntrega.contains(m_nfe.Emit.EnderEmit.UF),
          u"785-Rejeição: NFC-e com entrega a domicílio não permitida pela UF"_s);
    regra(ide.NFref.Count() > 0, u"708-Rejeição: NFC-e não pode referenciar documento fiscal"_s);
    regra(!m_nfe.Emit.IEST.trimmed().isEmpty(), u"718-Rejeição: NFC-e não deve informar IE de Substituto Tributário"_s);
    // Either address will do: the delivery place or the recipient's own. The rule fires when both
    // lack the street.
    regra(entrega && m_nfe.Entrega.xLgr.trimmed().isEmpty() && m_nfe.Dest.EnderDest.xLgr.trimmed().isEmpty(),
          u"787-Rejeição: NFC-e de entrega a domicílio sem a identificação do destinatário"_s);
    regra(m_nfe.Dest.indIEDest != inNaoContribuinte, u"789-Rejeição: NFC-e para destinatário contribuinte de ICMS"_s);
    regra(!m_nfe.Dest.IE.trimmed().isEmpty(), u"729-Rejeição: NFC-e com informação da IE do destinatário"_s);
    regra(!m_nfe.Dest.ISUF.trimmed().isEmpty(), u"730-Rejeição: NFC-e com Inscrição Suframa"_s);
}

// Refuses the groups a consumer note may not carry. Home delivery relaxes the freight and carrier
// rules, while vehicle, trailer, wagon, ferry and retention data stay refused even then.
void RegrasNegocioNFe::regrasTransporteNFCe()
{
    const TTransp &tr = m_nfe.Transp;
    const TTransporta &t = tr.Transporta;
    const bool entrega = m_nfe.Ide.indPres == pcEntregaDomicilio;
    regra(tr.modFrete != mfSemFrete && !entrega, u"753-Rejeição: NFC-e com Frete"_s);
    regra(!entrega && algumPreenchido({t.CNPJCPF, t.xNome, t.IE, t.xEnder, t.xMun, t.UF}),
          u"754-Rejeição: NFC-e com dados do Transportador"_s);
    // The reverse of the rule above: with home delivery the carrier's document and name turn from
    // forbidden into mandatory.
    regra(entrega && (t.CNPJCPF.trimmed().isEmpty() || t.xNome.trimmed().isEmpty()),
          u"786-Rejeição: NFC-e de entrega a domicílio sem dados do Transportador"_s);
    const TretTransp &ret = tr.retTransp;
    // Groups are recognised by their content: a retention group with zero amounts, no CFOP and no
    // municipality counts as absent.
    regra(ret.vServ > Currency() || ret.vBCRet > Currency() || ret.pICMSRet > Currency() ||
              ret.vICMSRet > Currency() || !ret.CFOP.trimmed().isEmpty() || ret.cMunFG > 0,
          u"755-Rejeição: NFC-e com dados de Retenção do ICMS no Transporte"_s);
    regra(algumPreenchido({tr.veicTransp.placa, tr.veicTransp.UF, tr.veicTransp.RNTC}),
          u"756-Rejeição: NFC-e com dados do veículo de Transporte"_s);
    regra(tr.Reboque.Count() > 0, u"757-Rejeição: NFC-e com dados de Reboque do veículo de Transporte"_s);
    regra(!tr.vagao.trimmed().isEmpty(), u"758-Rejeição: NFC-e com dados do Vagão de Transporte"_s);
    regra(!tr.balsa.trimmed().isEmpty(), u"759-Rejeição: NFC-e com dados da Balsa de Transporte"_s);

    const TCobr &cobr = m_nfe.Cobr;
    regra(!cobr.Fat.nFat.trimmed().isEmpty() || cobr.Fat.vOrig > Currency() || cobr.Fat.vDesc > Currency() ||
              cobr.Fat.vLiq > Currency() || cobr.Dup.Count() > 0,
          u"760-Rejeição: NFC-e com dados de cobrança (Fatura, Duplicata)"_s);
    // Asked of an NFC-e in whatever layout, while regrasVersao4NFe asks it of an NF-e from 4.00
    // on.
    regra(m_nfe.pag.Count() == 0, u"769-Rejeição: NFC-e deve possuir o grupo de Formas de Pagamento"_s);
    regra(algumPreenchido({m_nfe.compra.xNEmp, m_nfe.compra.xPed, m_nfe.compra.xCont}),
          u"762-Rejeição: NFC-e com dados de compras (Empenho, Pedido, Contrato)"_s);
    const TCana &cana = m_nfe.cana;
    regra(algumPreenchido({cana.safra, cana.ref}) || cana.fordia.Count() > 0 || cana.deduc.Count() > 0,
          u"763-Rejeição: NFC-e com dados de aquisição de Cana"_s);
}

// Checks of model 55 on the entry or exit date, the print format and the referenced notes that
// complementary and return notes need.
void RegrasNegocioNFe::regrasNFe()
{
    const TIde &ide = m_nfe.Ide;
    const QString ufEmit = m_nfe.Emit.EnderEmit.UF;
    const QDateTime dSaiEnt = relogio(ide.dSaiEnt);
    // The arguments are in the opposite order to the next rule: here the exit lies more than 30
    // days after receipt, there more than 30 days before it.
    regra(maisDeDias(m_recebimento, dSaiEnt, 30), u"504-Rejeição: Data de Entrada/Saída posterior ao permitido"_s);
    regra(informada(ide.dSaiEnt) && maisDeDias(dSaiEnt, m_recebimento, 30),
          u"505-Rejeição: Data de Entrada/Saída anterior ao permitido"_s);
    regra(informada(ide.dSaiEnt) && dSaiEnt < relogio(ide.dEmi),
          u"506-Rejeição: Data de Saída menor que a Data de Emissão"_s);
    regra(ide.tpImp == tiNFCe || ide.tpImp == tiMsgEletronica, u"710-Rejeição: NF-e com formato de DANFE inválido"_s);
    regra(ide.tpEmis == teOffLine, u"711-Rejeição: NF-e com contingência off-line"_s);

    const bool complementar = ide.finNFe == fnComplementar;
    regra(complementar && ide.NFref.Count() == 0, u"254-Rejeição: NF-e complementar não possui NF referenciada"_s);
    // A complementary note must have exactly one reference: none fires 254 and two fire this rule,
    // and in both cases the comparison below is skipped.
    regra(complementar && ide.NFref.Count() > 1,
          u"255-Rejeição: NF-e complementar possui mais de uma NF referenciada"_s);
    // The count has to be tested before the block, because the first reference is read here and an
    // empty list has none.
    if (complementar && ide.NFref.Count() == 1) {
        const TNFrefCollectionItem &ref = ide.NFref[0];
        const QString &cnpj = m_nfe.Emit.CNPJCPF;
        // A blank document in the reference is not compared, so a reference that fills neither of
        // these two groups passes.
        regra((!ref.RefNF.CNPJ.isEmpty() && ref.RefNF.CNPJ != cnpj) ||
                  (!ref.RefNFP.CNPJCPF.isEmpty() && ref.RefNFP.CNPJCPF != cnpj),
              u"269-Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada"_s);
        const int uf = codigoUF(ufEmit);
        // A note number above zero shows which of the two groups is in use; without that test the
        // zero state code of the unused one would fire.
        regra((ref.RefNF.nNF > 0 && ref.RefNF.cUF != uf) || (ref.RefNFP.nNF > 0 && ref.RefNFP.cUF != uf),
              u"678-Rejeição: NF referenciada com UF diferente da NF-e complementar"_s);
    }
    regra(ide.finNFe == fnDevolucao && ide.NFref.Count() == 0,
          u"321-Rejeição: NF-e devolução não possui NF referenciada"_s);
    regra(ide.indPres == pcEntregaDomicilio, u"794-Rejeição: NF-e com indicativo de NFC-e com entrega a domicílio"_s);
}

// Checks the recipient of an NF-e against the destination of the operation: internal, interstate
// or abroad. These rules are not applied to an NFC-e.
void RegrasNegocioNFe::regrasDestinatarioNFe()
{
    const TIde &ide = m_nfe.Ide;
    const TDest &dest = m_nfe.Dest;
    const QString doc = fiscalutil::documentoSemPontuacao(dest.CNPJCPF.trimmed());
    // Takes the lengths that regrasEmitente leaves alone: 9 characters fire here and 12 fire rule
    // 208, so a wrong length gives one line and not two. A blank document passes both.
    regra(!doc.isEmpty() && doc.size() <= 11 && (doc.size() != 11 || !CPFValido(doc)),
          u"237-Rejeição: CPF do destinatário inválido"_s);
    regra(ide.idDest == doInterestadual && dest.CNPJCPF.trimmed().isEmpty(),
          u"721-Rejeição: Operação interestadual deve informar CNPJ ou CPF"_s);
    // A foreign identification in an internal operation is accepted for a final consumer, such as
    // a visitor buying at the counter.
    regra(ide.idDest == doInterna && !dest.idEstrangeiro.trimmed().isEmpty() && ide.indFinal != cfConsumidorFinal,
          u"723-Rejeição: Operação interna com idEstrangeiro informado deve ser para consumidor final"_s);
    regra(dest.xNome.trimmed().isEmpty(), u"724-Rejeição: NF-e sem o nome do destinatário"_s);
    regra(dest.EnderDest.xLgr.trimmed().isEmpty(),
          u"726-Rejeição: NF-e sem a informação de endereço do destinatário"_s);
    // A recipient abroad has the municipality code of abroad, as pick-up and delivery places do.
    regra(dest.EnderDest.UF == u"EX"_s && dest.EnderDest.cMun != 9999999,
          u"509-Rejeição: Informado código de município diferente de \"9999999\" para operação com o exterior"_s);
    // This and the next rule tie the destination to the state: abroad demands "EX" and interstate
    // refuses it.
    regra(ide.idDest == doExterior && dest.EnderDest.UF != u"EX"_s,
          u"727-Rejeição: Operação com Exterior e UF diferente de EX"_s);
    regra(ide.idDest == doInterestadual && dest.EnderDest.UF == u"EX"_s,
          u"771-Rejeição: Operação Interestadual e UF de destino com EX"_s);
    // A customer from another state may buy in person as an internal operation; without presence
    // the two states must be equal.
    regra(ide.idDest == doInterna && dest.EnderDest.UF != m_nfe.Emit.EnderEmit.UF && ide.indPres != pcPresencial,
          u"773-Rejeição: Operação Interna e UF de destino difere da UF do emitente - não presencial"_s);
    regra(ide.idDest == doExterior && dest.indIEDest != inNaoContribuinte,
          u"790-Rejeição: Operação com Exterior para destinatário Contribuinte de ICMS"_s);
}

// The payment group changes from forbidden to mandatory at layout 4.00, so the first two rules
// exclude each other; what follows applies from 4.00 on.
void RegrasNegocioNFe::regrasVersao4NFe()
{
    const TIde &ide = m_nfe.Ide;
    regra(!versao4() && m_nfe.pag.Count() > 0, u"768-Rejeição: NF-e não deve possuir o grupo de Formas de Pagamento"_s);
    regra(versao4() && m_nfe.pag.Count() == 0, u"769-Rejeição: NF-e deve possuir o grupo de Formas de Pagamento"_s);
    if (!versao4())
        return;
    regra(ide.indPres == pcPresencialForaEstabelecimento && ide.NFref.Count() == 0,
          u"864-Rejeição: NF-e com indicativo de Operação presencial, fora do estabelecimento e não informada NF "
          "referenciada"_s);
    const TTransp &tr = m_nfe.Transp;
    // One filled vehicle field or one trailer is enough to fire in an interstate operation.
    regra(ide.idDest == doInterestadual &&
              (algumPreenchido({tr.veicTransp.placa, tr.veicTransp.UF, tr.veicTransp.RNTC}) || tr.Reboque.Count() > 0),
          u"868-Rejeição: Grupos Veiculo Transporte e Reboque não devem ser informados"_s);
    // Notes of other purposes, such as returns and adjustments, skip the invoice and instalment
    // rules.
    if (ide.finNFe == fnNormal || ide.finNFe == fnComplementar)
        regrasCobrancaNFe();
}

// Checks the invoice arithmetic, then the instalments in the order they are listed, which has to
// be the order of their due dates.
void RegrasNegocioNFe::regrasCobrancaNFe()
{
    const TFat &fat = m_nfe.Cobr.Fat;
    const TDupCollection &dups = m_nfe.Cobr.Dup;
    regra(fat.vDesc > fat.vOrig, u"895-Rejeição: Valor do Desconto da Fatura maior que Valor Original da Fatura"_s);
    // Without an invoice the three values are zero and agree, so the rule stays silent.
    regra(fat.vLiq != fat.vOrig - fat.vDesc,
          u"896-Rejeição: Valor Liquido da Fatura difere do Valor Original menos o Valor do Desconto"_s);
    // Dates are compared as whole days, so an instalment due on the day of emission passes
    // whatever the hour of the note.
    const qint64 emissao = diaDe(m_nfe.Ide.dEmi);
    qint64 anterior = emissao;
    Currency soma;
    for (int i = 0; i < dups.Count(); ++i) {
        const TDupCollectionItem &dup = dups[i];
        const qint64 vencimento = diaDe(dup.dVenc);
        regra(dup.nDup.isEmpty(), u"857-Rejeição: Número da parcela inválido ou não informado"_s);
        regra(vencimento < emissao,
              u"894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de Emissão"_s);
        // The previous date starts as the emission day, so a first instalment due before it fires
        // both 894 and this rule.
        regra(vencimento < anterior, u"867-Rejeição: Data de vencimento da parcela não informada ou menor que a Data de "
                                     "vencimento da parcela anterior"_s);
        // Moves on even after a failure. With emission on day 10 and instalments due on days 5 and
        // 8, the first fires both rules and the second fires 894 alone, since 8 is not before 5.
        anterior = vencimento;
        soma += dup.vDup;
    }
    // The instalments must add up to the net value whichever side they miss it on.
    regra(dups.Count() > 0 && ((fat.vLiq > Currency() && difere(soma.toDouble(), fat.vLiq.toDouble(), 0.01)) ||
                               soma < fat.vOrig - fat.vDesc),
          u"872-Rejeição: Soma do valor das parcelas difere do Valor Líquido da Fatura"_s);
}

// Each authorised document is judged by its length without punctuation: up to 11 characters as a
// CPF, longer as a CNPJ. A blank entry goes to the CPF check, and each failing entry adds its own
// line.
void RegrasNegocioNFe::regrasAutXML()
{
    for (int i = 0; i < m_nfe.autXML.Count(); ++i) {
        const QString doc = fiscalutil::documentoSemPontuacao(m_nfe.autXML[i].CNPJCPF.trimmed());
        regra(doc.size() <= 11 && !CPFValido(doc), u"325-Rejeição: CPF autorizado para download inválido"_s);
        regra(doc.size() > 11 && !CNPJValido(doc), u"323-Rejeição: CNPJ autorizado para download inválido"_s);
    }
}

// Runs for both models. It adds up the payments once, then applies the rules for the note's
// layout, model and purpose.
void RegrasNegocioNFe::regrasPagamentos()
{
    const TpagCollection &pag = m_nfe.pag;
    const Currency vNF = m_nfe.Total.ICMSTot.vNF;
    Currency soma;
    bool semPagamento = false;
    for (int i = 0; i < pag.Count(); ++i) {
        soma += pag[i].vPag;
        semPagamento = semPagamento || pag[i].tPag == fpSemPagamento;
    }
    const TpcnFinalidadeNFe fin = m_nfe.Ide.finNFe;
    // Payment amounts are compared for normal and complementary notes from layout 4.00 on; returns
    // have their own rule at the end.
    const bool comPagamento = versao4() && (fin == fnNormal || fin == fnComplementar);
    // Before 4.00 the payments of an NFC-e must equal the total exactly, as change is not taken
    // into account here.
    regra(nfce() && !versao4() && vNF != soma,
          u"767-Rejeição: NFC-e com somatório dos pagamentos diferente do total da Nota Fiscal"_s);
    regra(nfce() && comPagamento && semPagamento, u"899-Rejeição: Informado incorretamente o campo meio de pagamento"_s);
    // Underpayment is checked for the NFC-e alone; the two change rules below apply to the NF-e
    // too.
    regra(nfce() && comPagamento && vNF > soma, u"865-Rejeição: Total dos pagamentos menor que o total da nota"_s);
    regra(comPagamento && pag.vTroco.isZero() && soma > vNF,
          u"866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total da nota"_s);
    // With a total of 90.00 and payments of 100.00, change of 10.00 passes, change of 5.00 fires
    // here because 95.00 is not 90.00, and no change at all fires 866.
    regra(comPagamento && pag.vTroco > Currency() && vNF != soma - pag.vTroco,
          u"869-Rejeição: Valor do troco incorreto"_s);
    // A return note still carries the payment group, but its entries must say that there is no
    // payment; each one that does not adds a line.
    if (versao4() && fin == fnDevolucao)
        for (int i = 0; i < pag.Count(); ++i)
            regra(pag[i].tPag != fpSemPagamento,
                  u"871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento"_s);
}

} // namespace nfe
