// Handlers of the shared datasets of registrations, money tables and documents.
#include "core/Dados.h"

#include "core/CamposDataset.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/db/UnitOfWork.h"

#include <QHash>

#include <memory>

namespace core {

using core::campo;
using core::editando;
using core::reabre;

namespace {

// The label shown on a label layout and the product column it prints.
QString campoDaEtiqueta(const QString &rotulo, const QString &atual)
{
    // The labels carry accents and are compared as UTF-8; the column names are plain ASCII. The
    // match is exact, so "PREÇO" gives PR_VENDA while "Preço" or "PRECO" matches nothing.
    static const std::pair<const char *, const char *> kCampos[] = {
        {"CÓDIGO", "FK_PRODUTO"},  {"DESCRIÇÃO", "DESCRICAO"},       {"CÓDIGO DE BARRA", "CODBARRA"},
        {"REFERÊNCIA", "REFERENCIA"}, {"PREÇO", "PR_VENDA"},        {"PREÇO ATACADO", "PRECO_ATACADO"},
        {"UNIDADE", "UNIDADE"},    {"GRUPO", "GRUPO"},               {"LOCALIZAÇÃO", "LOCALIZACAO"}};
    for (const auto &[r, c] : kCampos) {
        if (rotulo == QString::fromUtf8(r))
            return QString::fromLatin1(c);
    }
    // A label outside the table keeps the column the row already had, so a post does not erase it.
    return atual;
}

} // namespace

void TDados::ligaEventosCadastros()
{
    qryPessoas.onNewRecord = [this](db::Dataset &d) { novaPessoa(d); };
    qryPessoas.beforePost = [this](db::Dataset &d) {
        if (d.state() == db::DatasetState::Insert)
            numera(d, QStringLiteral("PESSOA")); // the number taken at "new" may be gone by now
        // Filled after the numbering so that it copies the final code: with 120 taken at "new" and
        // 121 at post, the reference becomes 121. A reference the user typed is kept.
        if (campo(d, "REFERENCIA").isNull())
            campo(d, "REFERENCIA").setAsString(campo(d, "CODIGO").asString());
    };
    comitaApos({&qryPessoas, &qryCR, &qryCP, &qryPlano, &qryFPG, &qryVendedor, &qryEntregador, &qryIdiomas});
    // The final true makes these datasets commit their deletes too, besides their posts.
    comitaApos({&qryFichaCliente, &qryXmlMaster, &qryXMLProduto, &qryGrupo, &qrySabores, &qryTransp, &qryMotorista,
                &qryNFCE_M, &qryEtiqueta, &qryEtq_Campos},
               true);

    qryCRRecebimento.setMaster(&qryCR, QStringLiteral("CODIGO"));
    qryCPPagamento.setMaster(&qryCP, QStringLiteral("CODIGO"));
    // The receipts are reopened whenever the receivables open, so that the detail is loaded
    // against the new master rows. The payables below work the same way.
    qryCR.afterOpen = [this](db::Dataset &) { reabre(qryCRRecebimento); };
    qryCP.afterOpen = [this](db::Dataset &) { reabre(qryCPPagamento); };
    numeraInsercao(qryCC, QStringLiteral("PESSOA_CONTA"));

    // Only null is replaced, so a typed 0 stays. A payment method left blank is posted with
    // interval 0, one instalment and a term of 0 days.
    qryFPG.beforePost = [](db::Dataset &d) {
        if (campo(d, "INTERVALO").isNull())
            campo(d, "INTERVALO").setAsInteger(0);
        if (campo(d, "PARCELAS").isNull())
            campo(d, "PARCELAS").setAsInteger(1);
        // The card term is its own setting: what was typed is kept, never replaced by the interval.
        if (campo(d, "DIAS").isNull())
            campo(d, "DIAS").setAsInteger(0);
    };
    // Both number the group's row: the flavour table shares the group's handler.
    const auto numeraGrupo = [this](db::Dataset &) {
        // The state tested is qryGrupo's, whichever of the two datasets is being posted: a flavour
        // posted while the group is not being inserted takes no number.
        if (qryGrupo.state() == db::DatasetState::Insert)
            numera(qryGrupo, QStringLiteral("GRUPO"));
    };
    qryGrupo.beforePost = numeraGrupo;
    qrySabores.beforePost = numeraGrupo;

    numeraInsercao(qryTransp, QStringLiteral("TRANSPORTADORA"));
    // The carrier must be posted before its driver exists: its own beforePost may change CODIGO,
    // and the driver's onNewRecord, which runs after this, copies that code into
    // FK_TRANSPORTADORA. Copied earlier, the driver could point at a number that was never stored.
    qryMotorista.beforeInsert = [this](db::Dataset &) {
        if (editando(qryTransp))
            Posta(qryTransp);
    };
    qryMotorista.onNewRecord = [this](db::Dataset &d) { campo(d, "FK_TRANSPORTADORA").setValue(campo(qryTransp, "CODIGO").value()); };
    numeraInsercao(qryMotorista, QStringLiteral("TRANSPORTADORA_MOTORISTA"));

    // These take a number at "new" so the screen shows it, and again at post: another terminal
    // may have taken the first one meanwhile, and Posta then goes on with the next.
    qryIdiomas.onNewRecord = [this](db::Dataset &d) { numera(d, QStringLiteral("IDIOMAS")); };
    numeraInsercao(qryIdiomas, QStringLiteral("IDIOMAS"));
    numeraInsercao(qryVeiculos_Reboque, QStringLiteral("VEICULOS_REBOQUE"));
    qryVeiculos_Reboque.onNewRecord = [this](db::Dataset &d) {
        numera(d, QStringLiteral("VEICULOS_REBOQUE"));
        // The plate is copied only while the other dataset is open; otherwise PLACA_CAVALO is left
        // for the user to fill in.
        if (qryVeiculos_cavalo.active())
            campo(d, "PLACA_CAVALO").setValue(campo(qryVeiculos_cavalo, "PLACA").value());
    };
    qrySped_Config.onNewRecord = [this](db::Dataset &d) {
        campo(d, "FK_EMPRESA").setAsInteger(empresaAtual());
        campo(d, "FK_USUARIO").setAsInteger(idUsuario);
    };
    ligaEtiquetas();
    ligaSituacoes();
}

// The code taken here is provisional and lets the screen show one; qryPessoas' beforePost takes it
// again for an inserted row.
void TDados::novaPessoa(db::Dataset &d)
{
    numera(d, QStringLiteral("PESSOA"));
    campo(d, "ATIVO").setAsString(QStringLiteral("S"));
    campo(d, "CLI").setAsString(QStringLiteral("S"));
    campo(d, "EMPRESA").setAsInteger(empresaAtual());
    for (const char *n : {"FORN", "FAB", "FUN", "ADM", "CCF", "SPC", "TRAN", "FATURA", "CHEQUE"})
        campo(d, n).setAsString(QStringLiteral("N"));
    campo(d, "IE").setAsString(QString());
    campo(d, "LIMITE").setAsCurrency(base::Currency());
    campo(d, "SALARIO").setAsCurrency(base::Currency());
    campo(d, "ISENTO").setAsString(QStringLiteral("2"));
    campo(d, "DT_CADASTRO").setAsDate(base::Clock::today());
    // A new person starts in the company's own city, provided the company is loaded. UF, CODMUN
    // and MUNICIPIO are copied together so that they agree; CODMUN comes from the company's
    // ID_CIDADE.
    if (qryEmpresa.active() && !qryEmpresa.isEmpty()) {
        campo(d, "UF").setValue(campo(qryEmpresa, "UF").value());
        campo(d, "CODMUN").setValue(campo(qryEmpresa, "ID_CIDADE").value());
        campo(d, "MUNICIPIO").setValue(campo(qryEmpresa, "CIDADE").value());
    }
}

void TDados::ligaEtiquetas()
{
    qryEtiqueta.onNewRecord = [this](db::Dataset &d) { numera(d, QStringLiteral("ETIQUETAS")); };
    numeraInsercao(qryEtiqueta, QStringLiteral("ETIQUETAS")); // the number taken at "new" may be gone by now
    // The layout is posted first so that its code is final before the field's onNewRecord copies
    // it to FK_ETIQUETAS.
    qryEtq_Campos.beforeInsert = [this](db::Dataset &d) {
        if (editando(qryEtiqueta))
            Posta(qryEtiqueta);
        // The count is taken before the new row exists: with four fields the fifth is accepted,
        // with five the exception stops the insert.
        if (d.recordCount() >= 5)
            throw core::OperacaoCancelada(); // a label layout has at most five fields
    };
    qryEtq_Campos.onNewRecord = [this](db::Dataset &d) {
        numera(d, QStringLiteral("ETIQUETA_CAMPOS"));
        campo(d, "FK_ETIQUETAS").setValue(campo(qryEtiqueta, "CODIGO").value());
    };
    qryEtq_Campos.beforePost = [this](db::Dataset &d) {
        if (d.state() == db::DatasetState::Insert)
            numera(d, QStringLiteral("ETIQUETA_CAMPOS"));
        // The column is worked out again at every post, so changing the label from "GRUPO" to
        // "UNIDADE" also changes what is printed. The current CAMPO is passed along as the
        // fallback for an unknown label.
        campo(d, "CAMPO").setAsString(campoDaEtiqueta(campo(d, "DESCRICAO").asString(), campo(d, "CAMPO").asString()));
    };
}

// Adds display texts that are computed for the screen and are not columns of the tables. A code
// outside those listed shows as an empty text, so a new situation needs its case added here.
void TDados::ligaSituacoes()
{
    qryContas.addCalculatedField(QStringLiteral("VIRTUAL_SITUACAO"), db::FieldType::String, 10);
    qryContas.onCalcFields = [](db::Dataset &d) {
        const QString s = campo(d, "SITUACAO").asString();
        campo(d, "VIRTUAL_SITUACAO").setAsString(s == "A" ? QStringLiteral("ABERTO") : s == "F" ? QStringLiteral("FECHADO") : QString());
    };
    qryOrcamento.addCalculatedField(QStringLiteral("VIRTUAL_SITUACAO"), db::FieldType::String, 10);
    qryOrcamento.onCalcFields = [](db::Dataset &d) {
        const QString s = campo(d, "SITUACAO").asString();
        campo(d, "VIRTUAL_SITUACAO").setAsString(s == "A"   ? QStringLiteral("ABERTO")
                                             : s == "F" ? QStringLiteral("FECHADO")
                                             : s == "C" ? QStringLiteral("CANCELADO")
                                                        : QString());
    };
    qryMesas.addCalculatedField(QStringLiteral("VIRTUAL_SITUACAO"), db::FieldType::String, 10);
    qryMesas.addCalculatedField(QStringLiteral("VIRTUAL_MESA"), db::FieldType::String, 20);
    qryMesas.onCalcFields = [](db::Dataset &d) {
        const QString s = campo(d, "SITUACAO").asString();
        campo(d, "VIRTUAL_SITUACAO").setAsString(s == "L" ? QStringLiteral("LIVRE") : s == "O" ? QStringLiteral("OCUPADA") : QString());
        // The mask pads to three digits: table 7 shows as "MESA 007", and table 1234 keeps its
        // four digits.
        campo(d, "VIRTUAL_MESA").setAsString(QStringLiteral("MESA ") + base::formatFloat(QStringLiteral("000"), campo(d, "CODIGO").asInteger()));
    };
}

void TDados::ligaEventosDocumentos()
{
    // The product list is reopened for the current company before the items load. It is closed
    // first because the new parameter takes effect only when the query is opened again.
    qryItensO.beforeOpen = [this](db::Dataset &) {
        qryProd.close();
        qryProd.paramByName(QStringLiteral("id")).setAsInteger(empresaAtual());
        qryProd.open();
    };
    // Groups, units and suppliers are refreshed before the products, so the product rows are shown
    // against current lists.
    qryProdutos.beforeOpen = [this](db::Dataset &) {
        for (db::Query *q : {&qryGrupo, &qryUnidade, &qryFornecedor})
            reabre(*q);
    };
    numeraInsercao(qryNFCE_M, QStringLiteral("NFCE_MASTER"));
    numeraInsercao(QRYNFCE_D, QStringLiteral("NFCE_DETALHE"));
    ligaXmlDetail();
}

void TDados::ligaXmlDetail()
{
    // The local product's current description and barcode, read from the product list that
    // opens with the items, against the ones stored on the item.
    QryXmlDetail.addCalculatedField(QStringLiteral("VIRTUAL_DESCRICAO"), db::FieldType::String, 120);
    QryXmlDetail.addCalculatedField(QStringLiteral("VIRTUAL_BARRA"), db::FieldType::String, 20);
    // The product list's rows by code, made when the items open: a note of a thousand items
    // against a catalogue of thousands is not read through once per item.
    auto linhas = std::make_shared<QHash<QString, int>>();
    // The index is shared with beforeOpen through the shared_ptr, which both handlers hold, so it
    // lives as long as either of them. An item not yet linked to a local product leaves here with
    // both virtual fields unset.
    QryXmlDetail.onCalcFields = [this, linhas](db::Dataset &d) {
        const QString produto = campo(d, "ID_PRODUTO_LOC").asString();
        if (produto.isEmpty() || !qryPesqProd.active())
            return;
        const int codigo = qryPesqProd.fieldIndex(QStringLiteral("CODIGO"));
        const auto mostra = [&](int r) {
            campo(d, "VIRTUAL_DESCRICAO").setValue(qryPesqProd.value(r, qryPesqProd.fieldIndex(QStringLiteral("DESCRICAO"))));
            campo(d, "VIRTUAL_BARRA").setValue(qryPesqProd.value(r, qryPesqProd.fieldIndex(QStringLiteral("CODBARRA"))));
        };
        // The list may have been reopened since (by another screen): the row found must still be the product's.
        const int lembrada = linhas->value(produto, -1);
        // The bounds are checked before the row is read. If the list was reopened with 300 rows, a
        // remembered row 450 is refused here and the search below takes over.
        if (lembrada >= 0 && lembrada < qryPesqProd.recordCount() && qryPesqProd.value(lembrada, codigo).toString() == produto)
            return mostra(lembrada);
        // The slow path, for a product whose remembered row no longer fits or that was not in the
        // list when the items opened. What it finds is not added to the index; a product found
        // nowhere leaves the virtual fields unset.
        for (int r = 0; r < qryPesqProd.recordCount(); ++r) {
            if (qryPesqProd.value(r, codigo).toString() == produto)
                return mostra(r);
        }
    };
    // The list is reopened before it is indexed, and the index is emptied first because row
    // numbers of the previous list mean nothing in the new one. This must happen before the items
    // open, since their calculated fields read both.
    QryXmlDetail.beforeOpen = [this, linhas](db::Dataset &) {
        reabre(qryPesqProd);
        linhas->clear();
        const int codigo = qryPesqProd.fieldIndex(QStringLiteral("CODIGO"));
        for (int r = 0; r < qryPesqProd.recordCount(); ++r)
            linhas->insert(qryPesqProd.value(r, codigo).toString(), r);
    };
    // An item without a group is offered the group of the last item posted, which afterPost keeps
    // in vCodGrupo. This lets a run of similar items be classified once.
    QryXmlDetail.afterEdit = [this](db::Dataset &d) {
        if (campo(d, "FK_GRUPO").isNull())
            campo(d, "FK_GRUPO").setAsInteger(vCodGrupo);
    };
    QryXmlDetail.beforePost = [this](db::Dataset &d) {
        if (d.state() == db::DatasetState::Insert)
            numera(d, QStringLiteral("XML_DETAIL"));
        // One match is enough: a different description with the same barcode gives "N", and "S"
        // appears only when both differ. Two empty texts count as equal.
        const bool confere = campo(d, "DESCRICAO_LOCAL").asString() == campo(d, "VIRTUAL_DESCRICAO").asString()
                             || campo(d, "CODBARRA").asString() == campo(d, "VIRTUAL_BARRA").asString();
        campo(d, "CHECAR").setAsString(confere ? QStringLiteral("N") : QStringLiteral("S"));
    };
    QryXmlDetail.afterPost = [this](db::Dataset &d) {
        vCodGrupo = campo(d, "FK_GRUPO").asInteger();
        db::commitOutsideGuard(Conexao);
    };
    QryXmlDetail.afterDelete = [this](db::Dataset &) { db::commitOutsideGuard(Conexao); };
    // Serves both QUANT_S and EMBALAGEM, taking the dataset from the changed field. Setting
    // QTD_TOTAL then leads to its own handler, which derives the price: 10 packs of 12 give 120,
    // and a VL_ITEM of 240 gives a PRECO_S of 2.
    const auto total = [](db::Field &alterado) {
        db::Dataset &d = alterado.dataset();
        campo(d, "QTD_TOTAL").setAsCurrency(campo(d, "QUANT_S").asCurrency() * campo(d, "EMBALAGEM").asCurrency());
    };
    QryXmlDetail.fieldEvents(QStringLiteral("QUANT_S")).onChange = total;
    QryXmlDetail.fieldEvents(QStringLiteral("EMBALAGEM")).onChange = total;
    QryXmlDetail.fieldEvents(QStringLiteral("QTD_TOTAL")).onChange = [](db::Field &alterado) {
        db::Dataset &d = alterado.dataset();
        const base::Currency qtd = campo(d, "QTD_TOTAL").asCurrency();
        // A zero or negative quantity leaves PRECO_S as it was, which also avoids a division by
        // zero while the quantity is still being typed.
        if (qtd > base::Currency())
            campo(d, "PRECO_S").setAsCurrency(campo(d, "VL_ITEM").asCurrency() / qtd);
    };
}

} // namespace core
