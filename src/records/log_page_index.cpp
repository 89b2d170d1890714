#include "records/log_page_index.h"

#include "model/services/vantor_error.h"
#include "records/date_texts.h"
#include "records/stored_date.h"
#include "records/transaction_guard.h"
#include "records/vantor_database.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

qint64 maxJournalId(QSqlDatabase& db)
{
    QSqlQuery q(db);
    TVantorDatabase::Exec(q, QStringLiteral("SELECT MAX(id) FROM logs"));
    return q.next() ? q.value(0).toLongLong() : 0;
}

} // namespace

// A row of the range that follows more than this many ids of rows outside it starts a new stretch: a
// page is never read across such a stretch.
constexpr qint64 GapIds = 256;

int TLogPageIndex::getPageCount() const
{
    return static_cast<int>(std::max<qint64>(1, (FCount + PageSize - 1) / PageSize));
}

void TLogPageIndex::Count(qint64 id)
{
    if (FCount % PageSize == 0 || id - FLastId > GapIds)
        FMarks.push_back({ FCount, id });
    FLastId = id;
    ++FCount;
}

void TLogPageIndex::Build(QSqlDatabase& db, qint64 from, qint64 to)
{
    FBuilt = false;
    FFrom = from;
    FTo = to;
    FCount = 0;
    FLastId = 0;
    FMarks.clear();
    FMaxId = maxJournalId(db);

    // The date index gives the ids of the range without reading the rows; they come in date order,
    // which is nearly id order, and are sorted here.
    std::vector<qint64> ids;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    TVantorDatabase::Exec(q,
        QStringLiteral("SELECT id FROM logs WHERE create_date >= ? AND create_date <= ? AND +id <= ?"),
        { from, to, FMaxId });
    while (q.next())
        ids.push_back(q.value(0).toLongLong());
    if (q.lastError().isValid())
        throw EVantorError(q.lastError().text());
    std::sort(ids.begin(), ids.end());
    FMarks.reserve(ids.size() / PageSize + 1);
    for (const qint64 id : ids)
        Count(id);
    FBuilt = true;
}

void TLogPageIndex::Update(QSqlDatabase& db)
{
    const qint64 maxId = maxJournalId(db);
    if (maxId < FMaxId) {
        // Ids only grow: a smaller one means another journal file now; count it from scratch.
        Build(db, FFrom, FTo);
        return;
    }
    if (maxId == FMaxId)
        return;
    // Only the new rows are read, by their ids; "+create_date" keeps the date index out of it.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    TVantorDatabase::Exec(q,
        QStringLiteral("SELECT id FROM logs WHERE id > ? AND id <= ? AND +create_date >= ? "
                       "AND +create_date <= ? ORDER BY id"),
        { FMaxId, maxId, FFrom, FTo });
    std::vector<qint64> ids;
    while (q.next())
        ids.push_back(q.value(0).toLongLong());
    if (q.lastError().isValid())
        throw EVantorError(q.lastError().text());
    for (const qint64 id : ids)
        Count(id);
    FMaxId = maxId;
}

void TLogPageIndex::ReadPage(QSqlDatabase& db, int page, QList<TLogRow>& rows) const
{
    rows.clear();
    if (!FBuilt || page < 1)
        return;
    const qint64 offset = qint64(page - 1) * PageSize;
    if (offset >= FCount)
        return;
    // Newest first means the page's rows are those at positions [low, high] in id order. They are read
    // stretch by stretch, each from its mark on and never past the next mark.
    const qint64 high = FCount - 1 - offset;
    const qint64 low = std::max<qint64>(0, high - (PageSize - 1));
    auto mark = std::upper_bound(FMarks.cbegin(), FMarks.cend(), low, [](qint64 position, const TMark& m) {
        return position < m.position;
    }) - 1;

    QList<TLogRow> ascending;
    ascending.reserve(PageSize);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    for (qint64 position = low; position <= high; ++mark) {
        const auto next = mark + 1;
        const qint64 endId = next != FMarks.cend() ? next->id - 1 : FMaxId;
        const qint64 endPosition = next != FMarks.cend() ? next->position - 1 : FCount - 1;
        const qint64 take = std::min(high, endPosition) - position + 1;
        TVantorDatabase::Exec(q,
            QStringLiteral("SELECT id, create_date, confirm_date, panel_name, zone_name, sensor_name, "
                           "state, confirmed_by, event_type FROM logs WHERE id >= ? AND id <= ? "
                           "AND +create_date >= ? AND +create_date <= ? ORDER BY id LIMIT ? OFFSET ?"),
            { mark->id, endId, FFrom, FTo, take, position - mark->position });
        while (q.next()) {
            TLogRow r;
            r.id = q.value(0).toLongLong();
            r.createDate = q.value(1).toLongLong();
            r.confirmDate = q.value(2).toLongLong();
            r.panel = q.value(3).toString();
            r.zone = q.value(4).toString();
            r.sensor = q.value(5).toString();
            r.state = q.value(6).toString();
            r.confirmedBy = q.value(7).toString();
            bool ok = false;
            r.eventType = q.value(8).toString().trimmed().toInt(&ok);
            r.hasEventType = ok;
            ascending.append(r);
        }
        if (q.lastError().isValid()) {
            // A failure part way keeps the rows read so far.
            rows = QList<TLogRow>(ascending.crbegin(), ascending.crend());
            throw EVantorError(q.lastError().text());
        }
        position += take;
    }
    rows = QList<TLogRow>(ascending.crbegin(), ascending.crend());
}

void TLogPageIndex::Fill(QSqlDatabase& db, qint64 from, qint64 to, int page, bool rebuild, TLogPage& out)
{
    out.page = page;
    out.rows.clear();
    TTransactionGuard snapshot(db, TTransactionGuard::TKind::Read);
    if (rebuild || !IsBuiltFor(from, to))
        Build(db, from, to);
    else
        Update(db);
    out.pageTotal = getPageCount();
    ReadPage(db, page, out.rows);
}

QStringList TLogPageIndex::Cells(const TLogRow& row, qint64 number, const QLocale& locale)
{
    const QDateTime created = TStoredDate::ToDateTime(row.createDate);
    QStringList cells;
    cells.reserve(ColumnCount);
    cells << QString::number(number) << TDateTexts::ShortDate(created.date(), locale)
          << TDateTexts::LongTime(created.time(), locale) << row.state << row.sensor << row.zone << row.panel
          << row.confirmedBy
          << (row.confirmDate == 0 ? QString()
                                   : TDateTexts::DateTime(TStoredDate::ToDateTime(row.confirmDate), locale))
          << (row.hasEventType ? QString::number(row.eventType) : QString());
    return cells;
}
