/*
 * Follows copies of a template out of a pool and back. Release returns a copy at once, whereas a
 * copy made with auto-release returns by being disabled and waiting for late steps. Idle copies
 * are kept per template and handed out again in the order they came back.
 */
#include "foundations/pool/pool_manager.h"
#include "platform/scene/world_test.h"

namespace orvalen {
namespace {

class PoolTest : public WorldTest {
 protected:
  static void Release(const Ref<Node>& copy) { copy->Get<PoolBase::PooledObj>()->Release(); }
  size_t IdleSparks() const { return pool->pools[root->Find("Stock/Spark")->InstanceId()].size(); }

  // The scene is loaded before the next member is set, because loading it creates the manager that
  // Instance returns.
  Ref<Node> root = LoadSceneText(R"(
    <Node>
      <PoolManager name="Pool" templates="#stock/*"/>
      <Node id="stock" name="Stock" active="false"><Node name="Spark"/></Node>
    </Node>)");
  Ref<PoolManager> pool = PoolManager::Instance;
};

// PreLoad tops up to a total: 5, then 12, then 3 leave 12 copies, not 20. Destroying an idle one
// takes it off the list, leaving 11.
TEST_F(PoolTest, PreLoadMakesUpTheMissingCopies) {
  pool->PreLoad("Spark", 5, false);
  pool->PreLoad("Spark", 12, false);
  pool->PreLoad("Spark", 3, false);
  EXPECT_EQ(pool->node().ChildCount(), 12);
  EXPECT_FALSE(pool->node().Child(0)->IsActive());
  pool->node().Child(0)->DestroyNow();
  EXPECT_EQ(IdleSparks(), 11U);
  EXPECT_FALSE(pool->Instantiate("Unknown", false));
}

TEST_F(PoolTest, ReleasedCopiesComeBackOldestFirstAndOnlyOnce) {
  const Ref<Node> a = pool->Instantiate("Spark", false);
  const Ref<Node> b = pool->Instantiate("Spark", false);
  Release(b);
  // If the second release counted, b would be queued twice and handed to two users.
  Release(b);
  Release(a);
  EXPECT_EQ(a->Parent(), pool->node());
  EXPECT_FALSE(a->IsActive());
  EXPECT_EQ(pool->Instantiate("Spark", true), b);
  EXPECT_EQ(pool->Instantiate("Spark", true), a);
  EXPECT_TRUE(a->IsActive());
  // The flag stays as it was when the copy was made, although its reuse passed true.
  EXPECT_FALSE(a->Get<PoolBase::PooledObj>()->autoRelease);
}

TEST_F(PoolTest, ADisabledCopyIsAdoptedAtTheSecondLateStep) {
  const Ref<Node> copy = pool->Instantiate("Spark", true);
  const Ref<Node> doomed = pool->Instantiate("Spark", true);
  // An auto-release copy ignores Release and stays in use until it is disabled.
  Release(copy);
  EXPECT_TRUE(copy->IsActive());
  copy->SetActive(false);
  doomed->SetActive(false);
  // Destroyed while it waits for adoption, this copy must not be counted as idle later.
  doomed->Destroy();
  Step();
  EXPECT_EQ(IdleSparks(), 0U);
  Step();
  EXPECT_EQ(IdleSparks(), 1U);
  EXPECT_EQ(copy->Parent(), pool->node());
}

TEST_F(PoolTest, APlainPoolReusesACopyAfterOneLateStepWhereItIs) {
  const Ref<PoolBase> plain = Node::Create("plain")->Add<PoolBase>();
  const Ref<Node> copy = plain->Instantiate(root->Find("Stock/Spark"), true);
  copy->SetActive(false);
  Step();
  EXPECT_EQ(plain->Instantiate(root->Find("Stock/Spark"), true), copy);
  // Unlike the manager, a plain pool does not take the copy under its own node.
  EXPECT_FALSE(copy->Parent());
}

TEST_F(PoolTest, ACopyMayOutliveItsManager) {
  const Ref<Node> copy = pool->Instantiate("Spark", false);
  root->DestroyNow();
  EXPECT_FALSE(PoolManager::Instance);
  // With no manager left to return to, the copy is merely switched off.
  Release(copy);
  EXPECT_FALSE(copy->IsActive());
}

}  // namespace
}  // namespace orvalen
