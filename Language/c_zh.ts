<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AA_LoadForm</name>
    <message>
        <source>Form</source>
        <translation>引导页</translation>
    </message>
    <message>
        <source>进入使用</source>
        <translation>进入使用</translation>
    </message>
    <message>
        <source>开箱设置</source>
        <translation>开箱使用</translation>
    </message>
    <message>
        <source>引导页</source>
        <translation>引导页</translation>
    </message>
</context>
<context>
    <name>AB_SerialForm</name>
    <message>
        <source>登陆</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>使用密码</source>
        <translation>使用密码</translation>
    </message>
    <message>
        <source>设置密码</source>
        <translation>设置密码</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>原始密码错误！</source>
        <translation>原始密码错误！</translation>
    </message>
    <message>
        <source>请设置新密码</source>
        <translation>请设置新密码</translation>
    </message>
    <message>
        <source>请再次输入新密码</source>
        <translation>请再次输入新密码</translation>
    </message>
    <message>
        <source>新密码不能为空！</source>
        <translation>新密码不能为空！</translation>
    </message>
    <message>
        <source>两次输入的密码不一致，请重新设置！</source>
        <translation>两次输入的密码不一致，请重新设置！</translation>
    </message>
    <message>
        <source>新密码未能保存，下次启动需要重新设置！</source>
        <translation>新密码未能保存，下次启动需要重新设置！</translation>
    </message>
</context>
<context>
    <name>AC_AutoCheckForm</name>
    <message>
        <source>Form</source>
        <translation>自检</translation>
    </message>
    <message>
        <source>上一步</source>
        <translation>上一步</translation>
    </message>
    <message>
        <source>开始机器自检</source>
        <translation>开始机器自检</translation>
    </message>
    <message>
        <source>X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>注意:机器将自动复位，并导入测试文件</source>
        <translation>注意:机器将自动复位，并导入测试文件</translation>
    </message>
    <message>
        <source>现在你需要做以下事情:</source>
        <translation>现在你需要做以下事情:</translation>
    </message>
    <message>
        <source>1.检查机器滇段，接线及位置是否就绪</source>
        <translation>1. 检查机器电源，接线(按下限位开关对应圆点变绿)及位置是否就绪</translation>
    </message>
    <message>
        <source>2.检查完毕，点击&quot;开始机器自检&quot;</source>
        <translation>2. 检查完毕，点击&quot;开始机器自检&quot;</translation>
    </message>
    <message>
        <source>3.发现机器自检时不正常，请直接关闭电源。排除问题后再让机器自检。</source>
        <translation>3. 发现机器自检不正常时，请直接关闭电源。排除问题后再让机器自检。</translation>
    </message>
    <message>
        <source>确认一切就绪，请点击&quot;开始机器自检&quot;</source>
        <translation>确认一切就绪，请点击&quot;下一步&quot;</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>串口未连接，请返回上一步连接串口！</source>
        <translation>串口未连接，请返回上一步连接串口！</translation>
    </message>
    <message>
        <source>In the button style,value=%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AD_LaserForm</name>
    <message>
        <source>Form</source>
        <translation>激光对焦</translation>
    </message>
    <message>
        <source>上一步</source>
        <translation>上一步</translation>
    </message>
    <message>
        <source>注:机器自动复位完成，将进入激光测试。</source>
        <translation>注:机器自动复位完成，将进入激光测试。</translation>
    </message>
    <message>
        <source>现在你需要做如下几件事:</source>
        <translation>现在你需要做如下几件事:</translation>
    </message>
    <message>
        <source>1.取出并戴上护目镜</source>
        <translation>1.取出并戴上护目镜</translation>
    </message>
    <message>
        <source>2.准本测试用的采莲置于激光头正下方</source>
        <translation>2.将测试用的材料置于激光头正下方</translation>
    </message>
    <message>
        <source>3.以上准备就绪，点击&quot;聚焦激光调节&quot;</source>
        <translation>3.以上准备就绪，点击&quot;下一步&quot;</translation>
    </message>
    <message>
        <source>聚焦激光调节</source>
        <translation>聚焦激光调节</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>下一步</translation>
    </message>
</context>
<context>
    <name>AE_BeginForm</name>
    <message>
        <source>Form</source>
        <translation>开始测试</translation>
    </message>
    <message>
        <source>注意:此步骤为确认聚焦是否完成</source>
        <translation>注:此步骤为确认聚焦是否完成</translation>
    </message>
    <message>
        <source>1.调节聚焦旋钮，找到激光焦点</source>
        <translation>1.调节聚焦旋钮，找到激光焦点</translation>
    </message>
    <message>
        <source>2.焦点找到后，将激光的光斑落在测试</source>
        <translation>2.焦点找到后，将激光的光斑落在测试</translation>
    </message>
    <message>
        <source>  材料右上角</source>
        <translation>  材料右上角</translation>
    </message>
    <message>
        <source>3.以上工作就绪，点击&quot;开始雕刻测试&quot;</source>
        <translation>3.以上工作就绪，点击&quot;开始雕刻测试&quot;</translation>
    </message>
    <message>
        <source>上一步</source>
        <translation>上一步</translation>
    </message>
    <message>
        <source>开始雕刻测试</source>
        <translation>开始雕刻测试</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>未找到自检文件 firsttest.gcode！</source>
        <translation>未找到自检文件 firsttest.gcode！</translation>
    </message>
</context>
<context>
    <name>AF_BackForm</name>
    <message>
        <source>Form</source>
        <translation>最终确认</translation>
    </message>
    <message>
        <source>可能出现的问题</source>
        <translation>可能出现的问题</translation>
    </message>
    <message>
        <source>1.限位开关未接好或损坏</source>
        <translation>1.限位开关未接好或损坏</translation>
    </message>
    <message>
        <source>措施:检查接线或联系客服</source>
        <translation>措施:检查接线或联系客服</translation>
    </message>
    <message>
        <source>2.电源未打开</source>
        <translation>2.电源未打开</translation>
    </message>
    <message>
        <source>措施:将电源打开，重新测试</source>
        <translation>措施:将电源打开，重新测试</translation>
    </message>
    <message>
        <source>3.主控板上的模块未正确安装</source>
        <translation>3.主控板上的模块未正确安装</translation>
    </message>
    <message>
        <source>措施:按照说明书重新安装各电子模块</source>
        <translation>措施:按照说明书重新安装各电子模块</translation>
    </message>
    <message>
        <source>4.激光出光弱，激光模块可能已算坏</source>
        <translation>4.激光出光弱，激光模块可能已损坏</translation>
    </message>
    <message>
        <source>措施:请联系我们售后</source>
        <translation>措施:请联系我们售后:support@pellion.example</translation>
    </message>
    <message>
        <source>返回继续测试</source>
        <translation>返回继续测试</translation>
    </message>
</context>
<context>
    <name>AG_LastForm</name>
    <message>
        <source>Form</source>
        <translation>测试界面</translation>
    </message>
    <message>
        <source>测试通过</source>
        <translation>测试通过</translation>
    </message>
    <message>
        <source>注意:激光雕刻测试完毕，请检查测试作品是否合格。</source>
        <translation>注:激光雕刻测试完毕，请检查测试作品是否合格。</translation>
    </message>
    <message>
        <source>合格标准:雕刻图形正确，尺寸符合要求。</source>
        <translation>合格标准:雕刻图形正确，尺寸符合要求。</translation>
    </message>
    <message>
        <source>测试不通过</source>
        <translation>测试不通过</translation>
    </message>
</context>
<context>
    <name>AH_HexForm</name>
    <message>
        <source>Form</source>
        <translation>固件烧录</translation>
    </message>
    <message>
        <source>烧录固件</source>
        <translation>烧录固件</translation>
    </message>
    <message>
        <source>注意:本步骤为烧录固件。如果固件烧录完成，请直接&quot;下一步&quot;</source>
        <translation>注意:本步骤为烧录固件。如果固件烧录完成，请直接&quot;下一步&quot;</translation>
    </message>
    <message>
        <source>1. 单击烧录固件，选择端口</source>
        <translation>1. 单击烧录固件，选择端口</translation>
    </message>
    <message>
        <source>2.等待烧录完成。完成后，请务必将设备断电重启(USB和电源)一次。</source>
        <translation>2. 等待烧录完成。完成后，请务必将设备断电重启(USB和电源)一次。</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>下一步</translation>
    </message>
</context>
<context>
    <name>BA_EasyForm</name>
    <message>
        <source>连接串口</source>
        <translation>连接串口</translation>
    </message>
    <message>
        <source>操作台  &gt;&gt;&gt;</source>
        <translation>操作台</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>添加文字</source>
        <translation>添加文字</translation>
    </message>
    <message>
        <source>设置雕刻起始点</source>
        <translation>设置雕刻起始点</translation>
    </message>
    <message>
        <source>雕刻预览</source>
        <translation>雕刻预览</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>下一步</translation>
    </message>
</context>
<context>
    <name>BB_EasynForm</name>
    <message>
        <source>操作台 &gt;&gt;&gt;</source>
        <translation>操作台</translation>
    </message>
    <message>
        <source>上一步</source>
        <translation>上一步</translation>
    </message>
    <message>
        <source>切割</source>
        <translation>切割</translation>
    </message>
    <message>
        <source>雕刻</source>
        <translation>雕刻</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>暂停</translation>
    </message>
</context>
<context>
    <name>BC_ExpertForm</name>
    <message>
        <source>操作台&gt;&gt;&gt;</source>
        <translation>操作台</translation>
    </message>
    <message>
        <source>弱光聚焦</source>
        <translation>弱光聚焦</translation>
    </message>
    <message>
        <source>点射</source>
        <translation>点射</translation>
    </message>
    <message>
        <source>切割</source>
        <translation>切割</translation>
    </message>
    <message>
        <source>雕刻</source>
        <translation>雕刻</translation>
    </message>
    <message>
        <source>雕刻材料</source>
        <translation>切割材料</translation>
    </message>
    <message>
        <source>木头</source>
        <translation>木头</translation>
    </message>
    <message>
        <source>皮革</source>
        <translation>皮革</translation>
    </message>
    <message>
        <source>纸张</source>
        <translation>纸张</translation>
    </message>
    <message>
        <source>重复次数</source>
        <translation>重复次数</translation>
    </message>
    <message>
        <source>1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>次</source>
        <translation>次</translation>
    </message>
    <message>
        <source>激光光强</source>
        <translation>激光光强</translation>
    </message>
    <message>
        <source>100</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>像素速度</source>
        <translation>像素速度</translation>
    </message>
    <message>
        <source>400</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mm/min</source>
        <translation>毫米/分钟</translation>
    </message>
    <message>
        <source>空程速度</source>
        <translation>空程速度</translation>
    </message>
    <message>
        <source>2000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片处理</source>
        <translation>图片处理</translation>
    </message>
    <message>
        <source>黑白</source>
        <translation>黑白</translation>
    </message>
    <message>
        <source>灰度</source>
        <translation>灰度</translation>
    </message>
    <message>
        <source>移动速度</source>
        <translation>移动速度</translation>
    </message>
    <message>
        <source>1200</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功率设置</source>
        <translation>功率设置</translation>
    </message>
    <message>
        <source>95</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>烧刻时间</source>
        <translation>烧刻时间</translation>
    </message>
    <message>
        <source>6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation>毫秒</translation>
    </message>
    <message>
        <source>间隔像素</source>
        <translation>间隔像素</translation>
    </message>
    <message>
        <source>像素</source>
        <translation>像素</translation>
    </message>
    <message>
        <source>设置雕刻起始点</source>
        <translation>设置雕刻起始点</translation>
    </message>
    <message>
        <source>边框预览</source>
        <translation>边框预览</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>M4 P%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BD_ViewForm</name>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>文件无法打开！</source>
        <translation>文件无法打开！</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>画布</translation>
    </message>
    <message>
        <source>进度</source>
        <translation>进度</translation>
    </message>
    <message>
        <source>旋转</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>拖拽</source>
        <translation>拖拽</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>90</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>180</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>270</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>current persent %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>svg%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pic%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Bitmap2Gcode</name>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>无法创建文件</source>
        <translation>无法创建文件</translation>
    </message>
</context>
<context>
    <name>Bitmap2Svg</name>
    <message>
        <source>Corvane Svg Generate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An SVG drawing created by the SVG Generator Provide by corvane.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CPSerialPort</name>
    <message>
        <source>Form</source>
        <translation>串口</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>SerialPort</source>
        <translation>串口</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>断开</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Serial open failed.</source>
        <translation>串口打开失败.</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Writing to the serial port failed (%1): the engraver may have missed part of a line. Any running job has been stopped.</source>
        <translation>写入串口失败（%1）：雕刻机可能漏收了部分指令。正在进行的雕刻已停止。</translation>
    </message>
    <message>
        <source>The serial port was lost (%1): the engraver is no longer connected.</source>
        <translation>串口已断开（%1），雕刻机已不再连接。</translation>
    </message>
</context>
<context>
    <name>ControlForm</name>
    <message>
        <source>ControlPanel</source>
        <translation>控制台</translation>
    </message>
    <message>
        <source>Y+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复位</source>
        <translation>复位</translation>
    </message>
    <message>
        <source>X+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G91</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G1 X-%1 F3000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G1 X%1 F3000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G1 Y%1 F3000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G1 Y-%1 F3000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G28 X Y</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileProcessThread</name>
    <message>
        <source>svg_%1.gcode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>printsvg_%1.gcode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pic_%1.gcode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>printpic_%1.gcode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds no outline to cut</source>
        <translation>%1 中没有可切割的轮廓</translation>
    </message>
</context>
<context>
    <name>FirmSettingForm</name>
    <message>
        <source>Form</source>
        <translation>硬件设置</translation>
    </message>
    <message>
        <source>X限位</source>
        <translation>X限位</translation>
    </message>
    <message>
        <source>Y限位</source>
        <translation>Y限位</translation>
    </message>
    <message>
        <source>按下限位开光，左侧的圆点变绿</source>
        <translation>按下限位开光，左侧的圆点变绿</translation>
    </message>
    <message>
        <source>说明限位开关正常</source>
        <translation>说明开关正常</translation>
    </message>
    <message>
        <source>弱光聚焦光强</source>
        <translation>弱光聚焦光强</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>FrontEnd</name>
    <message>
        <source>Notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Serial conected!</source>
        <translation>串口连接成功！</translation>
    </message>
    <message>
        <source>The engraver rejected the line &quot;%1&quot; %2 times in a row. The job was stopped.</source>
        <translation>雕刻机连续 %2 次拒绝了命令行“%1”，任务已停止。</translation>
    </message>
    <message>
        <source>The job was not started: line %1 of %2 is longer than %3 bytes, which no engraver takes.</source>
        <translation>任务未开始：%2 的第 %1 行超过 %3 字节，雕刻机无法接收。</translation>
    </message>
    <message>
        <source>material=%2 times=%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The job was not started: it has nothing to engrave (no pass or no line).</source>
        <translation>任务未开始：没有可雕刻的内容（没有雕刻次数或没有线条）。</translation>
    </message>
    <message>
        <source>G90 
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M4 P0 
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G0 X%1 Y%2 F3000
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M4 P30 
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G1 X%1 Y%2 F3000 
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G1 X%1 Y%2 
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G1 F2000 X0 Y0 
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The job was not started: the piece %1 cannot be read.</source>
        <translation>任务未开始：无法读取加工文件 %1。</translation>
    </message>
</context>
<context>
    <name>FvUpdateConfirmDialog</name>
    <message>
        <source>Software Update</source>
        <translation>软件更新</translation>
    </message>
    <message>
        <source>更新地址为:</source>
        <translation>更新地址为：</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</translation>
    </message>
    <message>
        <source>下载本更新, 关闭 &quot;%1&quot;,安装后重启 &quot;%1&quot;.</source>
        <translation>下载本更新, 关闭 &quot;%1&quot;,安装后重启 &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>当您点击&quot;OK&quot;,浏览器将会自动跳转.</source>
        <translation>当您点击“确定”，浏览器将会自动跳转。</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>更新</translation>
    </message>
</context>
<context>
    <name>FvUpdateWindow</name>
    <message>
        <source>Software Update</source>
        <translation>软件更新</translation>
    </message>
    <message>
        <source>检测到新版本 %1 ！ </source>
        <translation>检测到新版本 %1 ！ </translation>
    </message>
    <message>
        <source>检测到新版本 %1 %2 - 您当前的版本为%3. 是否需要更新版本？</source>
        <translation>检测到新版本 %1 %2 - 您当前的版本为%3. 是否需要更新版本？</translation>
    </message>
    <message>
        <source>安装更新</source>
        <translation>安装更新</translation>
    </message>
    <message>
        <source>忽略</source>
        <translation>忽略</translation>
    </message>
    <message>
        <source>稍后提醒</source>
        <translation>稍后提醒</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>更新</translation>
    </message>
</context>
<context>
    <name>FvUpdater</name>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Feed download failed: %1.</source>
        <translation>下载失败:%1.</translation>
    </message>
    <message>
        <source>Unable to open this link in a browser. Please do it manually.</source>
        <translation>无法打开浏览器，请手动打开.</translation>
    </message>
    <message>
        <source>No updates were found.</source>
        <translation>未检测到更新.</translation>
    </message>
    <message>
        <source>Feed parsing failed: %1 %2.</source>
        <translation>解析失败:%1 %2.</translation>
    </message>
    <message>
        <source>Feed error: &quot;release notes&quot; link is empty</source>
        <translation>更新说明的链接为空</translation>
    </message>
    <message>
        <source>Feed error: invalid &quot;release notes&quot; link</source>
        <translation>链接错误</translation>
    </message>
    <message>
        <source>Feed error: invalid &quot;enclosure&quot; with the download link</source>
        <translation>错误的链接</translation>
    </message>
    <message>
        <source>No update feed is configured, so updates cannot be checked.</source>
        <translation>未配置更新地址，无法检查更新。</translation>
    </message>
    <message>
        <source>the feed is larger than %1 MB</source>
        <translation>更新信息超过 %1 MB</translation>
    </message>
    <message>
        <source>nothing came from the server for %1 seconds</source>
        <translation>服务器 %1 秒内没有发来任何数据</translation>
    </message>
    <message>
        <source>the feed&apos;s compressed data is damaged</source>
        <translation>更新信息的压缩数据已损坏</translation>
    </message>
    <message>
        <source>the server took longer than %1 seconds</source>
        <translation>服务器超过 %1 秒仍未发完更新信息</translation>
    </message>
</context>
<context>
    <name>GSendModel</name>
    <message>
        <source>total comands : %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GcodeForm</name>
    <message>
        <source>只显示前 %1 行（共 %2 行），完成时发送全部。</source>
        <translation>只显示前 %1 行（共 %2 行），完成时发送全部。</translation>
    </message>
    <message>
        <source>正在载入… %1%</source>
        <translation>正在载入… %1%</translation>
    </message>
    <message>
        <source>只显示前 %1 行，正在统计总行数…</source>
        <translation>只显示前 %1 行，正在统计总行数…</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Gcode模式</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>输入</source>
        <translation>输入</translation>
    </message>
    <message>
        <source>G代码模式</source>
        <translation>G代码模式</translation>
    </message>
    <message>
        <source>Gcode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G-code (*.gcode *.nc *.ngc *.tap *.cnc *.txt);;All files (*)</source>
        <translation>G代码 (*.gcode *.nc *.ngc *.tap *.cnc *.txt);;所有文件 (*)</translation>
    </message>
</context>
<context>
    <name>HexLoadBase</name>
    <message>
        <source>-Uflash:w:%1/%2:i</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The programmer could not be started.</source>
        <translation>无法启动烧录程序。</translation>
    </message>
    <message>
        <source>The programmer did not finish in time.</source>
        <translation>烧录程序未能按时结束。</translation>
    </message>
    <message>
        <source>The programmer printed nothing for %1 s.</source>
        <translation>烧录程序已有 %1 秒没有任何输出。</translation>
    </message>
    <message>
        <source>The programmer crashed.</source>
        <translation>烧录程序异常退出。</translation>
    </message>
    <message>
        <source>The programmer failed (exit code %1).</source>
        <translation>烧录程序失败（退出码 %1）。</translation>
    </message>
</context>
<context>
    <name>HexLoadForm</name>
    <message>
        <source>Form</source>
        <translation>固件更新</translation>
    </message>
    <message>
        <source>烧录固件</source>
        <translation>烧录固件</translation>
    </message>
    <message>
        <source>固件更新</source>
        <translation>固件更新</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Serial open failed, may be occupied</source>
        <translation>串口打开失败，可能是端口被占用</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>固件刷新完成！软件将会自动关闭，关闭后请拔出USB，重新连接一次。</source>
        <translation>固件刷新完成！软件将会自动关闭，关闭后请拔出USB，重新连接一次。</translation>
    </message>
    <message>
        <source>Firmware update failed: %1</source>
        <translation>固件更新失败：%1</translation>
    </message>
</context>
<context>
    <name>LoadForm</name>
    <message>
        <source>Form</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>请下拉更新端口</source>
        <translation>请下拉更新端口</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>开启串口提示窗口</source>
        <translation>开启串口提示窗口</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>正在连接..</source>
        <translation>正在连接</translation>
    </message>
    <message>
        <source>连接串口</source>
        <translation>连接串口</translation>
    </message>
    <message>
        <source>断开连接</source>
        <translation>断开连接</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>PasswordForm</name>
    <message>
        <source>Form</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>原始密码:</source>
        <translation>原始密码：</translation>
    </message>
    <message>
        <source>设置密码</source>
        <translation>设置密码：</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>串口</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>原始密码错误！</source>
        <translation>原始密码错误！</translation>
    </message>
    <message>
        <source>密码未能保存！</source>
        <translation>密码未能保存！</translation>
    </message>
    <message>
        <source>使用密码修改成功！</source>
        <translation>登陆密码修改成功！</translation>
    </message>
</context>
<context>
    <name>PostionForm</name>
    <message>
        <source>Form</source>
        <translation>位置编辑</translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>PositionEdit</source>
        <translation>位置编辑</translation>
    </message>
</context>
<context>
    <name>QCPTitle</name>
    <message>
        <source>DXF图中没有可绘制的线条！</source>
        <translation>DXF图中没有可绘制的线条！</translation>
    </message>
    <message>
        <source>%1 个 %2</source>
        <translation>%1 个 %2</translation>
    </message>
    <message>
        <source>DXF图中以下对象不会被绘制，画布上不显示，也不会被加工：%1</source>
        <translation>DXF图中以下对象不会被绘制，画布上不显示，也不会被加工：%1</translation>
    </message>
    <message>
        <source>，</source>
        <translation>，</translation>
    </message>
    <message>
        <source>图形大于工作区（%1 × %2 mm），已按比例缩小以适应工作区。</source>
        <translation>图形大于工作区（%1 × %2 mm），已按比例缩小以适应工作区。</translation>
    </message>
    <message>
        <source>图形中有 %1 段文字和 %2 张图片，它们不会被切割；请先将它们转换为路径。</source>
        <translation>图形中有 %1 段文字和 %2 张图片，它们不会被切割；请先将它们转换为路径。</translation>
    </message>
    <message>
        <source>工程中以下项目无法读取，未放到画布上：
%1</source>
        <translation>工程中以下项目无法读取，未放到画布上：
%1</translation>
    </message>
    <message>
        <source>图片已损坏，无法打开：
%1</source>
        <translation>图片已损坏，无法打开：
%1</translation>
    </message>
    <message>
        <source>SVG图中没有可切割的线条！</source>
        <translation>SVG图中没有可切割的线条！</translation>
    </message>
    <message>
        <source>画布上是SVG矢量图，无法添加图片！</source>
        <translation>画布上是SVG矢量图，无法添加图片！</translation>
    </message>
    <message>
        <source>PellionV2.4</source>
        <translation>PellionV2.4</translation>
    </message>
    <message>
        <source>Pellion激光雕刻</source>
        <translation>Pellion激光雕刻</translation>
    </message>
    <message>
        <source>简体中文</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>高级模式</source>
        <translation>高级模式</translation>
    </message>
    <message>
        <source>简单模式</source>
        <translation>简单模式</translation>
    </message>
    <message>
        <source>Gcode模式</source>
        <translation>Gcode模式</translation>
    </message>
    <message>
        <source>固件更新</source>
        <translation>固件更新</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>inch</translation>
    </message>
    <message>
        <source>软件下载</source>
        <translation>软件版本与更新</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>文字</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>串口</translation>
    </message>
    <message>
        <source>二维码</source>
        <translation>二维码</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>界面选择</source>
        <translation>界面选择</translation>
    </message>
    <message>
        <source>刻度尺单位</source>
        <translation>刻度尺单位</translation>
    </message>
    <message>
        <source>注意</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>未加载文件或未连接串口！</source>
        <translation>未加载文件或未连接串口！</translation>
    </message>
    <message>
        <source>SVG矢量图无法进行灰度雕刻！</source>
        <translation>SVG矢量图无法进行灰度雕刻！</translation>
    </message>
    <message>
        <source>未加载文件！</source>
        <translation>未加载文件！</translation>
    </message>
    <message>
        <source>灰度打印测试</source>
        <translation>灰度打印测试</translation>
    </message>
    <message>
        <source>串口已断开，雕刻已停止！</source>
        <translation>串口已断开，雕刻已停止！</translation>
    </message>
    <message>
        <source>无法生成加工文件，雕刻未开始：
%1</source>
        <translation>无法生成加工文件，雕刻未开始：
%1</translation>
    </message>
    <message>
        <source>OpenFile</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>All (*.png *.jpg *.jpeg *.svg *.dxf *.bmp *.vkp);;Image Files (*.png *.jpg *.jpeg *.svg *.dxf);;Project (*.vkp)</source>
        <translation>全部文件 (*.png *.jpg *.jpeg *.svg *.dxf *.bmp *.vkp);;图片 (*.png *.jpg *.jpeg *.svg *.dxf);;工程 (*.vkp)</translation>
    </message>
    <message>
        <source>文件无法打开！</source>
        <translation>文件无法打开！</translation>
    </message>
    <message>
        <source>图片太大，无法打开！</source>
        <translation>图片太大，无法打开！</translation>
    </message>
    <message>
        <source>磁盘空间不足，文件无法打开！</source>
        <translation>磁盘空间不足，文件无法打开！</translation>
    </message>
    <message>
        <source>手机上传的图片无法保存：磁盘空间不足！</source>
        <translation>手机上传的图片无法保存：磁盘空间不足！</translation>
    </message>
    <message>
        <source>工程保存失败！</source>
        <translation>工程保存失败！</translation>
    </message>
    <message>
        <source>保存工程</source>
        <translation>保存工程</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Pellion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>W:%1 H:%2</source>
        <translation>宽:%1 高:%2</translation>
    </message>
</context>
<context>
    <name>TextForm</name>
    <message>
        <source>文字太大，请减小字号或减少文字！</source>
        <translation>文字太大，请减小字号或减少文字！</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>添加文字</translation>
    </message>
    <message>
        <source>5</source>
        <translation>八号</translation>
    </message>
    <message>
        <source>5.5</source>
        <translation>七号</translation>
    </message>
    <message>
        <source>6.5</source>
        <translation>小六</translation>
    </message>
    <message>
        <source>7.5</source>
        <translation>六号</translation>
    </message>
    <message>
        <source>9</source>
        <translation>小五</translation>
    </message>
    <message>
        <source>10.5</source>
        <translation>五号</translation>
    </message>
    <message>
        <source>12</source>
        <translation>小四</translation>
    </message>
    <message>
        <source>14</source>
        <translation>四号</translation>
    </message>
    <message>
        <source>15</source>
        <translation>小三</translation>
    </message>
    <message>
        <source>16</source>
        <translation>三号</translation>
    </message>
    <message>
        <source>18</source>
        <translation>小二</translation>
    </message>
    <message>
        <source>22</source>
        <translation>二号</translation>
    </message>
    <message>
        <source>24</source>
        <translation>小一</translation>
    </message>
    <message>
        <source>26</source>
        <translation>一号</translation>
    </message>
    <message>
        <source>36</source>
        <translation>小初</translation>
    </message>
    <message>
        <source>42</source>
        <translation>初号</translation>
    </message>
    <message>
        <source>48</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>56</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>72</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>96</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>120</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>150</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>180</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>请输入文字</source>
        <translation>请输入文字</translation>
    </message>
    <message>
        <source>文字图片保存失败</source>
        <translation>文字图片保存失败</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>QrencodeForm</name>
    <message>
        <source>Form</source>
        <translation>二维码</translation>
    </message>
    <message>
        <source>二维码</source>
        <translation>二维码</translation>
    </message>
    <message>
        <source>手机上传服务在端口 %1 上，不在二维码地址的端口 %2 上：手机无法通过二维码上传图片。</source>
        <translation>手机上传服务在端口 %1 上，不在二维码地址的端口 %2 上：手机无法通过二维码上传图片。</translation>
    </message>
    <message>
        <source>端口 %1 已被其他程序（或另一个 Pellion）占用：手机无法通过二维码上传图片。请关闭该程序后重新启动 Pellion。</source>
        <translation>端口 %1 已被其他程序（或另一个 Pellion）占用：手机无法通过二维码上传图片。请关闭该程序后重新启动 Pellion。</translation>
    </message>
    <message>
        <source>手机上传服务无法在端口 %1 上启动（%2）：手机无法通过二维码上传图片。</source>
        <translation>手机上传服务无法在端口 %1 上启动（%2）：手机无法通过二维码上传图片。</translation>
    </message>
</context>
<context>
    <name>PictureLimits</name>
    <message>
        <source>图片声明了 %1 × %2 像素，超过了上限 %3 像素。</source>
        <translation>图片声明了 %1 × %2 像素，超过了上限 %3 像素。</translation>
    </message>
    <message>
        <source>图片声明了 %1 × %2 像素，但它只有 %3 字节的图像数据，容纳不下这么多像素。</source>
        <translation>图片声明了 %1 × %2 像素，但它只有 %3 字节的图像数据，容纳不下这么多像素。</translation>
    </message>
</context>
<context>
    <name>SettingsRepair</name>
    <message>
        <source>它不是文件</source>
        <translation>它不是文件</translation>
    </message>
    <message>
        <source>无法打开：%1</source>
        <translation>无法打开：%1</translation>
    </message>
    <message>
        <source>文件过大</source>
        <translation>文件过大</translation>
    </message>
    <message>
        <source>文件是空的</source>
        <translation>文件是空的</translation>
    </message>
    <message>
        <source>含有二进制数据</source>
        <translation>含有二进制数据</translation>
    </message>
    <message>
        <source>文件不完整</source>
        <translation>文件不完整</translation>
    </message>
    <message>
        <source>格式错误</source>
        <translation>格式错误</translation>
    </message>
    <message>
        <source>设置文件 %1 无法读取（%2），也无法改名保存：现使用默认设置。</source>
        <translation>设置文件 %1 无法读取（%2），也无法改名保存：现使用默认设置。</translation>
    </message>
    <message>
        <source>设置文件 %1 无法读取（%2），已改名保存为 %3：现使用默认设置。</source>
        <translation>设置文件 %1 无法读取（%2），已改名保存为 %3：现使用默认设置。</translation>
    </message>
    <message>
        <source>登录密码也在其中：请在登录页设置新密码。</source>
        <translation>登录密码也在其中：请在登录页设置新密码。</translation>
    </message>
    <message>
        <source>注意</source>
        <translation>注意</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>设置无法保存到 %1，下次雕刻或启动仍会使用原来的设置！</source>
        <translation>设置无法保存到 %1，下次雕刻或启动仍会使用原来的设置！</translation>
    </message>
</context>
</TS>
