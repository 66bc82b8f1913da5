// The state of one layout pass: data cursors, groups, totals, the page being filled.
#pragma once

#include "platform/base/Currency.h"
#include "platform/report/BandTree.h"
#include "platform/report/Expression.h"
#include "platform/report/Layout.h"

#include <QSet>

#include <unordered_map>

namespace report {

class LayoutRun final : public ExpressionContext {
public:
    LayoutRun(const Template &t, const ReportInputs &inputs);
    PreparedReport run();

    QVariant field(const QString &dataSet, const QString &field) override;
    std::optional<QVariant> variable(const QString &name) override;
    QVariant aggregate(const Node &node) override;
    QVariant special(Special which) override;

private:
    struct Cursor {
        DataSourcePtr source;
        int row = 0;
        QHash<QString, int> fields; // lower-case name -> index
    };
    struct Total {
        const Node *node = nullptr;
        QString target;             // lower-case data band name
        const BandDef *home = nullptr;
        bool lookAhead = false;     // printed before its rows: computed from the rows ahead
        base::Currency sum;
        qint64 count = 0;
        QVariant min, max;
        void reset() { sum = base::Currency(); count = 0; min = max = QVariant(); }
        void add(const QVariant &v);
        QVariant result() const;
    };
    struct Iteration {
        const DataNode *node = nullptr;
        const std::vector<int> *rows = nullptr;
        size_t pos = 0;
        bool headerOpen = false;          // the data header printed, the footer not yet
        size_t openGroups = 0;            // group headers printed whose footers are still to come
        std::vector<size_t> groupStart;   // first row position of each open group
        int column = 0;                   // next column of a multi-column band
        double rowTop = 0, rowHeight = 0; // the line of columns being filled
    };
    struct BandContent {
        std::vector<QString> texts; // per object, memo and barcode texts
        double height = 0;
    };

    // Layout.cpp: pages and data
    void runPage(const PageDef &page, bool lastPage);
    void startPage();
    void finishPage(bool last);
    void newPage();
    void reprintHeaders();
    void printBand(const BandDef *band, bool isData = false);
    void printAt(const BandDef &band, double y, bool sheet);
    void printTop(const BandDef &band, bool sheet);
    void printChildOf(const BandDef &band);
    void printInColumns(const BandDef &band);
    void runData(const DataNode &node);
    void openGroups(const DataNode &node, size_t from, bool atStart);
    void closeGroups(const DataNode &node, size_t from);
    size_t changedGroup(const DataNode &node, std::vector<QString> &last);
    QString groupValue(const BandDef *header);
    std::vector<int> rowsFor(const DataNode &node);
    const QHash<QString, std::vector<int>> &detailIndex(const QString &name, const Cursor &c, const DetailLink &link);
    Cursor *cursor(const QString &dataSet);
    void setRow(const QString &dataSet, int row);
    int currentRow(const QString &dataSet);

    // LayoutObjects.cpp: band contents, items and totals
    void compile();
    void compileBand(const BandDef &band);
    BandContent evaluateBand(const BandDef &band);
    QString memoText(const ObjectDef &o);
    double objectHeight(const ObjectDef &o, const QString &text, double bandHeight) const;
    void emitBand(const BandDef &band, const BandContent &content, double y, bool sheet);
    void emitObject(const ObjectDef &o, const QString &text, QRectF rect);
    std::shared_ptr<const QImage> pictureOf(const ObjectDef &o);
    int fontIndex(const FontDef &f);
    void accumulate(const BandDef &band);
    void resetTotals(const BandDef &home);
    QVariant lookAheadTotal(const Total &total);
    size_t groupEnd(const Iteration &it, size_t level);

    const Template &m_t;
    const ReportInputs &m_in;
    PreparedReport m_out;
    QHash<QString, Cursor> m_cursors;
    std::unordered_map<const ObjectDef *, std::vector<MemoSegment>> m_memos;
    std::unordered_map<const BandDef *, NodePtr> m_conditions;
    std::unordered_map<const Node *, Total> m_totals;
    QHash<QString, std::vector<Total *>> m_totalsByTarget;
    std::unordered_map<const BandDef *, std::vector<Total *>> m_totalsByHome;
    std::unordered_map<const BandDef *, bool> m_stretches;
    std::vector<Iteration> m_iterations;
    QHash<QString, QHash<QString, std::vector<int>>> m_detailIndex; // by detail name, then key
    QSet<QString> m_resolving; // variables being evaluated, against self-reference
    QHash<QString, std::shared_ptr<const QImage>> m_pictureFiles;
    QByteArray m_lastPictureBytes;
    std::shared_ptr<const QImage> m_lastPicture;

    const PageDef *m_pageDef = nullptr;
    PageTree m_tree;
    PreparedPage *m_page = nullptr;
    int m_pageNumber = 0;       // over the whole report
    int m_pageOfDef = 0;        // within the current template page
    int m_line = 0;             // Line#: row number within the data band being printed
    double m_y = 0, m_bodyTop = 0, m_limit = 0;
    double m_x = 0;             // offset of the column being printed
    int m_childDepth = 0;       // child bands being printed through their parents
    static constexpr int kMaxChildChain = 16;
    bool m_columnHeaderInSheet = false;
};

} // namespace report
