#include <gtest/gtest.h>

#include "daos/ConfigDao.h"
#include "daos/DataDao.h"
#include "db/DocumentDb.h"
#include "models/BStatM.h"
#include "models/Collection.h"
#include "models/ConfigM.h"
#include "models/DoutM1.h"
#include "testkit/FreshState.h"
#include "utils/Json.h"

namespace {

// A database that counts the store scans (queries) it is asked for.
class ScanCountingDb final : public IDb {
public:
    explicit ScanCountingDb(IDb& inner) : _inner(inner) {}
    QCoro::Task<std::vector<Json>> query(QString store, FilterData f, std::vector<SortOrderm> s) override {
        ++scans;
        return _inner.query(std::move(store), std::move(f), std::move(s));
    }
    QCoro::Task<QString> setData(QString store, Json record, std::optional<QString> key,
                                 bool merge) override {
        return _inner.setData(std::move(store), std::move(record), std::move(key), merge);
    }
    QCoro::Task<std::optional<Json>> doc(QString store, QString key) override {
        return _inner.doc(std::move(store), std::move(key));
    }
    QCoro::Task<void> deleteDocs(QString store, FilterData f) override {
        return _inner.deleteDocs(std::move(store), std::move(f));
    }

    int scans = 0;

private:
    IDb& _inner;
};

class KeyReadTest : public FreshStateTest {
protected:
    void SetUp() override {
        FreshStateTest::SetUp();
        runTask(_db.init());
        for (const char* mid : {"A1", "B2", "C3"}) {
            const std::string m(mid);
            runTask(_db.setData("configs", Json{{"mid", m}, {"type", 20}, {"nodeName", "Node " + m}}, mid));
            runTask(_datas.set(Json{{"t", "config"}, {"mid", m}, {"type", 20}, {"nodeName", "Data " + m}}));
            runTask(_datas.set(Json{{"t", "bstat"}, {"mid", m}, {"online", true}, {"_cnt", 3}}));
            runTask(_datas.set(Json{{"t", "douts"}, {"mid", m}, {"_c", 1}, {"items", Json::array()}}));
        }
    }

    DocumentDb _db;
    ScanCountingDb _counting{_db};
    ConfigDao _configs{_counting};
    DataDao _datas{_counting};
};

// One module's records are read by their key ("<mid>", "<mid>-<kind>"), never by scanning a store;
// an unknown module reads as nothing.
TEST_F(KeyReadTest, PerModuleReadsGoToTheRecordByKey) {
    const auto config = runTask(_configs.getByMid("B2"));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->mid, QStringLiteral("B2"));
    const auto dataConfigs = runTask(_datas.queryConfigs(QStringLiteral("C3")));
    ASSERT_EQ(dataConfigs.size(), 1u);
    EXPECT_EQ(dataConfigs.front().mid, QStringLiteral("C3"));
    const auto bstats = runTask(_datas.queryBStats(QStringLiteral("A1")));
    ASSERT_EQ(bstats.size(), 1u);
    EXPECT_EQ(bstats.front().mid, QStringLiteral("A1"));
    EXPECT_EQ(runTask(_datas.queryDouts(QStringLiteral("A1"))).size(), 1u);
    EXPECT_FALSE(runTask(_configs.getByMid("Z9")));
    EXPECT_TRUE(runTask(_datas.queryBStats(QStringLiteral("Z9"))).empty());
    EXPECT_EQ(_counting.scans, 0);

    // Reads of every module still scan the store.
    EXPECT_EQ(runTask(_datas.queryBStats()).size(), 3u);
    EXPECT_EQ(_counting.scans, 1);
}

}  // namespace
