<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>AA_LoadForm</name>
    <message>
        <source>Form</source>
        <translation>InitPage</translation>
    </message>
    <message>
        <source>进入使用</source>
        <translation>Enter Pellion</translation>
    </message>
    <message>
        <source>开箱设置</source>
        <translation>Test Tarnby</translation>
    </message>
    <message>
        <source>引导页</source>
        <translation>InitPage</translation>
    </message>
</context>
<context>
    <name>AB_SerialForm</name>
    <message>
        <source>登陆</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>使用密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>设置密码</source>
        <translation>Set Password</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>原始密码错误！</source>
        <translation>Password wrong ！</translation>
    </message>
    <message>
        <source>请设置新密码</source>
        <translation>Set a new password</translation>
    </message>
    <message>
        <source>请再次输入新密码</source>
        <translation>Type the new password again</translation>
    </message>
    <message>
        <source>新密码不能为空！</source>
        <translation>The new password cannot be empty!</translation>
    </message>
    <message>
        <source>两次输入的密码不一致，请重新设置！</source>
        <translation>The two entries differ: please set the password again!</translation>
    </message>
    <message>
        <source>新密码未能保存，下次启动需要重新设置！</source>
        <translation>The new password could not be saved: it has to be set again at the next start!</translation>
    </message>
</context>
<context>
    <name>AC_AutoCheckForm</name>
    <message>
        <source>Form</source>
        <translation>CheckPage</translation>
    </message>
    <message>
        <source>上一步</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>开始机器自检</source>
        <translation>Start Machine Self-test</translation>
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
        <translation>Next Step</translation>
    </message>
    <message>
        <source>注意:机器将自动复位，并导入测试文件</source>
        <translation>Note: The machine will automatically reset and import testing file</translation>
    </message>
    <message>
        <source>现在你需要做以下事情:</source>
        <translation>Now you should:</translation>
    </message>
    <message>
        <source>1.检查机器滇段，接线及位置是否就绪</source>
        <translation>1. Check the power supply, wiring and machine&apos;s position</translation>
    </message>
    <message>
        <source>2.检查完毕，点击&quot;开始机器自检&quot;</source>
        <translation>2. After finishing the check, click &quot;Start Machine Self-test&quot;</translation>
    </message>
    <message>
        <source>3.发现机器自检时不正常，请直接关闭电源。排除问题后再让机器自检。</source>
        <translation>3. If there are problems while self-testing, please trun off the machine.</translation>
    </message>
    <message>
        <source>确认一切就绪，请点击&quot;开始机器自检&quot;</source>
        <translation>When everything is ready, click &quot;Next Step&quot;</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>串口未连接，请返回上一步连接串口！</source>
        <translation>Serial port not connected!</translation>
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
        <translation>LaserPage</translation>
    </message>
    <message>
        <source>上一步</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>注:机器自动复位完成，将进入激光测试。</source>
        <translation>Note: Auto-reset has finished, Laser test will be carried out.</translation>
    </message>
    <message>
        <source>现在你需要做如下几件事:</source>
        <translation>Now you should:</translation>
    </message>
    <message>
        <source>1.取出并戴上护目镜</source>
        <translation>1. Put on protective goggles</translation>
    </message>
    <message>
        <source>2.准本测试用的采莲置于激光头正下方</source>
        <translation>2. Put the test material under the laser head</translation>
    </message>
    <message>
        <source>3.以上准备就绪，点击&quot;聚焦激光调节&quot;</source>
        <translation>3. When everything is ready, click &quot;Adjust Laser Focusing&quot;</translation>
    </message>
    <message>
        <source>聚焦激光调节</source>
        <translation>Adjust Laser Focusing</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next Step</translation>
    </message>
</context>
<context>
    <name>AE_BeginForm</name>
    <message>
        <source>Form</source>
        <translation>LaserPowerPage</translation>
    </message>
    <message>
        <source>注意:此步骤为确认聚焦是否完成</source>
        <translation>Note: This step is to confirm that laser focusing is done properly</translation>
    </message>
    <message>
        <source>1.调节聚焦旋钮，找到激光焦点</source>
        <translation>1. Adjust focus button, find out laser focus</translation>
    </message>
    <message>
        <source>2.焦点找到后，将激光的光斑落在测试</source>
        <translation>2. After finding out the focus point, adjust the laser light spot to the </translation>
    </message>
    <message>
        <source>  材料右上角</source>
        <translation>the upper-right corner of the material</translation>
    </message>
    <message>
        <source>3.以上工作就绪，点击&quot;开始雕刻测试&quot;</source>
        <translation>3. When all things are ready, click &quot;Start to Test Engraving&quot;</translation>
    </message>
    <message>
        <source>上一步</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>开始雕刻测试</source>
        <translation>Start to Test Engraving</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next Step</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>未找到自检文件 firsttest.gcode！</source>
        <translation>The self-test file firsttest.gcode was not found!</translation>
    </message>
</context>
<context>
    <name>AF_BackForm</name>
    <message>
        <source>Form</source>
        <translation>LastPage</translation>
    </message>
    <message>
        <source>可能出现的问题</source>
        <translation>Problems that may arise</translation>
    </message>
    <message>
        <source>1.限位开关未接好或损坏</source>
        <translation>1. Limit switch is not connected or damaged</translation>
    </message>
    <message>
        <source>措施:检查接线或联系客服</source>
        <translation>Solution: Check the wiring or contact customer service</translation>
    </message>
    <message>
        <source>2.电源未打开</source>
        <translation>2. Power is not turned on</translation>
    </message>
    <message>
        <source>措施:将电源打开，重新测试</source>
        <translation>Solution: Turn on the power and test again</translation>
    </message>
    <message>
        <source>3.主控板上的模块未正确安装</source>
        <translation>3. Modules on the mainboard aren’t installed correctly according to instructions</translation>
    </message>
    <message>
        <source>措施:按照说明书重新安装各电子模块</source>
        <translation>Solution: Install the electronic modules according to the user guide</translation>
    </message>
    <message>
        <source>4.激光出光弱，激光模块可能已算坏</source>
        <translation>4. Laser is too weak, Laser module may be damaged</translation>
    </message>
    <message>
        <source>措施:请联系我们售后</source>
        <translation>Solution: Please contact our technical support: support@pellion.example</translation>
    </message>
    <message>
        <source>返回继续测试</source>
        <translation>Test again</translation>
    </message>
</context>
<context>
    <name>AG_LastForm</name>
    <message>
        <source>Form</source>
        <translation>Test Result</translation>
    </message>
    <message>
        <source>测试通过</source>
        <translation>Test Successful</translation>
    </message>
    <message>
        <source>注意:激光雕刻测试完毕，请检查测试作品是否合格。</source>
        <translation>Please check whether the material meets the machine requirements</translation>
    </message>
    <message>
        <source>合格标准:雕刻图形正确，尺寸符合要求。</source>
        <translation>Requirement criteria: can engrave image and meet size requirements</translation>
    </message>
    <message>
        <source>测试不通过</source>
        <translation>Test Failure</translation>
    </message>
</context>
<context>
    <name>AH_HexForm</name>
    <message>
        <source>Form</source>
        <translation>Update Firmware</translation>
    </message>
    <message>
        <source>烧录固件</source>
        <translation>Update Firmware</translation>
    </message>
    <message>
        <source>注意:本步骤为烧录固件。如果固件烧录完成，请直接&quot;下一步&quot;</source>
        <translation>Notice: This step is for updating firmware, if you have already finished it before, please click &quot;Next Step&quot;</translation>
    </message>
    <message>
        <source>1. 单击烧录固件，选择端口</source>
        <translation>1. Click &quot;Update Firmware&quot;, and then select a port to connect.</translation>
    </message>
    <message>
        <source>2.等待烧录完成。完成后，请务必将设备断电重启(USB和电源)一次。</source>
        <translation>2. After finishing the update, please turn off and reset the machine(USB and power source)</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next Step</translation>
    </message>
</context>
<context>
    <name>BA_EasyForm</name>
    <message>
        <source>连接串口</source>
        <translation>Connect Machine</translation>
    </message>
    <message>
        <source>操作台  &gt;&gt;&gt;</source>
        <translation>Control Panel</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>添加文字</source>
        <translation>Add Text</translation>
    </message>
    <message>
        <source>设置雕刻起始点</source>
        <translation>Set Home</translation>
    </message>
    <message>
        <source>雕刻预览</source>
        <translation>Bounding Preview</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next Step</translation>
    </message>
</context>
<context>
    <name>BB_EasynForm</name>
    <message>
        <source>操作台 &gt;&gt;&gt;</source>
        <translation>Control Panel</translation>
    </message>
    <message>
        <source>上一步</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>切割</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>雕刻</source>
        <translation>Engrave</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>注意</source>
        <translation>Notice</translation>
    </message>
</context>
<context>
    <name>BC_ExpertForm</name>
    <message>
        <source>操作台&gt;&gt;&gt;</source>
        <translation>Control Panel</translation>
    </message>
    <message>
        <source>弱光聚焦</source>
        <translation>Weak Focusing</translation>
    </message>
    <message>
        <source>点射</source>
        <translation>Click to Laser</translation>
    </message>
    <message>
        <source>切割</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>雕刻</source>
        <translation>Engrave</translation>
    </message>
    <message>
        <source>雕刻材料</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>木头</source>
        <translation>Wood</translation>
    </message>
    <message>
        <source>皮革</source>
        <translation>Leather</translation>
    </message>
    <message>
        <source>纸张</source>
        <translation>Paper</translation>
    </message>
    <message>
        <source>重复次数</source>
        <translation>Repetition</translation>
    </message>
    <message>
        <source>1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>次</source>
        <translation> </translation>
    </message>
    <message>
        <source>激光光强</source>
        <translation>Laser Intensity</translation>
    </message>
    <message>
        <source>100</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>像素速度</source>
        <translation>Speed over Pixels</translation>
    </message>
    <message>
        <source>400</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mm/min</source>
        <translation>mm/min</translation>
    </message>
    <message>
        <source>空程速度</source>
        <translation>Travel Speed</translation>
    </message>
    <message>
        <source>2000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片处理</source>
        <translation>Pic Type</translation>
    </message>
    <message>
        <source>黑白</source>
        <translation>WhiteBlack</translation>
    </message>
    <message>
        <source>灰度</source>
        <translation>Gray</translation>
    </message>
    <message>
        <source>移动速度</source>
        <translation>Print Speed</translation>
    </message>
    <message>
        <source>1200</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功率设置</source>
        <translation>Laser Power</translation>
    </message>
    <message>
        <source>95</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>烧刻时间</source>
        <translation>Engraving Time</translation>
    </message>
    <message>
        <source>6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>间隔像素</source>
        <translation>Pixel Interval</translation>
    </message>
    <message>
        <source>像素</source>
        <translation>pixel</translation>
    </message>
    <message>
        <source>设置雕刻起始点</source>
        <translation>Set Engraving Starting Point</translation>
    </message>
    <message>
        <source>边框预览</source>
        <translation>Preview Engraving Area</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>M4 P%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>注意</source>
        <translation>Notice</translation>
    </message>
</context>
<context>
    <name>BD_ViewForm</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>文件无法打开！</source>
        <translation>The file cannot be opened!</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Canvas</translation>
    </message>
    <message>
        <source>进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>旋转</source>
        <translation>Roate</translation>
    </message>
    <message>
        <source>拖拽</source>
        <translation>Drag</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Select</translation>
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
        <translation>Notice</translation>
    </message>
    <message>
        <source>无法创建文件</source>
        <translation>Can not create file</translation>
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
        <translation>SerialPort</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>SerialPort</source>
        <translation>SerialPort</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>Serial open failed.</source>
        <translation>Serial open failed.</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Writing to the serial port failed (%1): the engraver may have missed part of a line. Any running job has been stopped.</source>
        <translation>Writing to the serial port failed (%1): the engraver may have missed part of a line. Any running job has been stopped.</translation>
    </message>
</context>
<context>
    <name>ControlForm</name>
    <message>
        <source>ControlPanel</source>
        <translation>ControlPanel</translation>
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
        <translation>Home</translation>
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
        <translation>%1 holds no outline to cut</translation>
    </message>
</context>
<context>
    <name>FirmSettingForm</name>
    <message>
        <source>Form</source>
        <translation>AutoCheck</translation>
    </message>
    <message>
        <source>X限位</source>
        <translation>X End</translation>
    </message>
    <message>
        <source>Y限位</source>
        <translation>Y end</translation>
    </message>
    <message>
        <source>按下限位开光，左侧的圆点变绿</source>
        <translation>Press the endstop ,the cycle will become green</translation>
    </message>
    <message>
        <source>说明限位开关正常</source>
        <translation>That means your endstop install correct</translation>
    </message>
    <message>
        <source>弱光聚焦光强</source>
        <translation>Focus Power</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>FrontEnd</name>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>Serial conected!</source>
        <translation>Serial connected!</translation>
    </message>
    <message>
        <source>The engraver rejected the line &quot;%1&quot; %2 times in a row. The job was stopped.</source>
        <translation>The engraver rejected the line &quot;%1&quot; %2 times in a row. The job was stopped.</translation>
    </message>
    <message>
        <source>The job was not started: line %1 of %2 is longer than %3 bytes, which no engraver takes.</source>
        <translation>The job was not started: line %1 of %2 is longer than %3 bytes, which no engraver takes.</translation>
    </message>
    <message>
        <source>material=%2 times=%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The job was not started: it has nothing to engrave (no pass or no line).</source>
        <translation>The job was not started: it has nothing to engrave (no pass or no line).</translation>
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
        <translation>The job was not started: the piece %1 cannot be read.</translation>
    </message>
</context>
<context>
    <name>FvUpdateConfirmDialog</name>
    <message>
        <source>Software Update</source>
        <translation>Software Update</translation>
    </message>
    <message>
        <source>更新地址为:</source>
        <translation>Update url:</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</translation>
    </message>
    <message>
        <source>下载本更新, 关闭 &quot;%1&quot;,安装后重启 &quot;%1&quot;.</source>
        <translation>Download update,close &quot;%1&quot;,restart&quot;%1&quot; after install software.</translation>
    </message>
    <message>
        <source>当您点击&quot;OK&quot;,浏览器将会自动跳转.</source>
        <translation>Press OK, Browser will jump out auto.</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
</context>
<context>
    <name>FvUpdateWindow</name>
    <message>
        <source>Software Update</source>
        <translation>Software Update</translation>
    </message>
    <message>
        <source>检测到新版本 %1 ！ </source>
        <translation>New version %1 checked!</translation>
    </message>
    <message>
        <source>检测到新版本 %1 %2 - 您当前的版本为%3. 是否需要更新版本？</source>
        <translation>New version %1 %2.You version is %3.Whould you like to update it?</translation>
    </message>
    <message>
        <source>安装更新</source>
        <translation>Update </translation>
    </message>
    <message>
        <source>忽略</source>
        <translation>Ignor</translation>
    </message>
    <message>
        <source>稍后提醒</source>
        <translation>Remind later</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
</context>
<context>
    <name>FvUpdater</name>
    <message>
        <source>Error</source>
        <translation>error</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Feed download failed: %1.</source>
        <translation>Feed download failed: %1.</translation>
    </message>
    <message>
        <source>Unable to open this link in a browser. Please do it manually.</source>
        <translation>Unable to open this link in a browser. Please do it manually.</translation>
    </message>
    <message>
        <source>No updates were found.</source>
        <translation>No updates were found.</translation>
    </message>
    <message>
        <source>Feed parsing failed: %1 %2.</source>
        <translation>Feed parsing failed: %1 %2.</translation>
    </message>
    <message>
        <source>Feed error: &quot;release notes&quot; link is empty</source>
        <translation>Feed error: &quot;release notes&quot; link is empty</translation>
    </message>
    <message>
        <source>Feed error: invalid &quot;release notes&quot; link</source>
        <translation>Feed error: invalid &quot;release notes&quot; link</translation>
    </message>
    <message>
        <source>Feed error: invalid &quot;enclosure&quot; with the download link</source>
        <translation>Feed error:invalid &quot;enclosure&quot; with the download link</translation>
    </message>
    <message>
        <source>No update feed is configured, so updates cannot be checked.</source>
        <translation>No update feed is configured, so updates cannot be checked.</translation>
    </message>
    <message>
        <source>the feed is larger than %1 MB</source>
        <translation>the feed is larger than %1 MB</translation>
    </message>
    <message>
        <source>nothing came from the server for %1 seconds</source>
        <translation>nothing came from the server for %1 seconds</translation>
    </message>
    <message>
        <source>the feed&apos;s compressed data is damaged</source>
        <translation>the feed&apos;s compressed data is damaged</translation>
    </message>
    <message>
        <source>the server took longer than %1 seconds</source>
        <translation>the server took longer than %1 seconds</translation>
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
        <translation>Showing the first %1 of %2 lines; Finish streams them all.</translation>
    </message>
    <message>
        <source>正在载入… %1%</source>
        <translation>Loading… %1%</translation>
    </message>
    <message>
        <source>只显示前 %1 行，正在统计总行数…</source>
        <translation>Showing the first %1 lines; counting all lines…</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>GcodeControl</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>输入</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>G代码模式</source>
        <translation>Gcode Model</translation>
    </message>
    <message>
        <source>Gcode</source>
        <translation>Gcode</translation>
    </message>
    <message>
        <source>G-code (*.gcode *.nc *.ngc *.tap *.cnc *.txt);;All files (*)</source>
        <translation>G-code (*.gcode *.nc *.ngc *.tap *.cnc *.txt);;All files (*)</translation>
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
        <translation>The programmer could not be started.</translation>
    </message>
    <message>
        <source>The programmer did not finish in time.</source>
        <translation>The programmer did not finish in time.</translation>
    </message>
    <message>
        <source>The programmer printed nothing for %1 s.</source>
        <translation>The programmer printed nothing for %1 s.</translation>
    </message>
    <message>
        <source>The programmer crashed.</source>
        <translation>The programmer crashed.</translation>
    </message>
    <message>
        <source>The programmer failed (exit code %1).</source>
        <translation>The programmer failed (exit code %1).</translation>
    </message>
</context>
<context>
    <name>HexLoadForm</name>
    <message>
        <source>Form</source>
        <translation>Update Firmware</translation>
    </message>
    <message>
        <source>烧录固件</source>
        <translation>Update Hex</translation>
    </message>
    <message>
        <source>固件更新</source>
        <translation>Update Firmware</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>Serial open failed, may be occupied</source>
        <translation>Serial open failed, may be occupied</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>固件刷新完成！软件将会自动关闭，关闭后请拔出USB，重新连接一次。</source>
        <translation>Firmware update has finished! Please reconnect the USB.</translation>
    </message>
    <message>
        <source>Firmware update failed: %1</source>
        <translation>Firmware update failed: %1</translation>
    </message>
</context>
<context>
    <name>LoadForm</name>
    <message>
        <source>Form</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>请下拉更新端口</source>
        <translation>Select &apos;port&apos; from the drop-down list</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next Step</translation>
    </message>
    <message>
        <source>开启串口提示窗口</source>
        <translation>Open serial prompt widget</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>正在连接..</source>
        <translation>Connecting..</translation>
    </message>
    <message>
        <source>连接串口</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>断开连接</source>
        <translation>Disconnect</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>PasswordForm</name>
    <message>
        <source>Form</source>
        <translation>Change Password</translation>
    </message>
    <message>
        <source>原始密码:</source>
        <translation>
Original Password:</translation>
    </message>
    <message>
        <source>设置密码</source>
        <translation>New Password:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>原始密码错误！</source>
        <translation>Wrong original password！</translation>
    </message>
    <message>
        <source>密码未能保存！</source>
        <translation>The password could not be saved!</translation>
    </message>
    <message>
        <source>使用密码修改成功！</source>
        <translation>
Password has been updated！</translation>
    </message>
</context>
<context>
    <name>PostionForm</name>
    <message>
        <source>Form</source>
        <translation>PositionEdit</translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>PositionEdit</source>
        <translation>PositionEdit</translation>
    </message>
</context>
<context>
    <name>QCPTitle</name>
    <message>
        <source>DXF图中没有可绘制的线条！</source>
        <translation>The DXF drawing holds nothing that can be drawn!</translation>
    </message>
    <message>
        <source>%1 个 %2</source>
        <translation>%1 × %2</translation>
    </message>
    <message>
        <source>DXF图中以下对象不会被绘制，画布上不显示，也不会被加工：%1</source>
        <translation>These entities of the DXF drawing are not drawn, so they are neither shown on the canvas nor cut or engraved: %1</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>图形大于工作区（%1 × %2 mm），已按比例缩小以适应工作区。</source>
        <translation>The drawing is larger than the work area (%1 × %2 mm): it was scaled down to fit it, its proportions kept.</translation>
    </message>
    <message>
        <source>图形中有 %1 段文字和 %2 张图片，它们不会被切割；请先将它们转换为路径。</source>
        <translation>The drawing holds %1 texts and %2 pictures, which are not cut: turn them into paths first.</translation>
    </message>
    <message>
        <source>工程中以下项目无法读取，未放到画布上：
%1</source>
        <translation>These items of the project could not be read and are not on the canvas:
%1</translation>
    </message>
    <message>
        <source>图片已损坏，无法打开：
%1</source>
        <translation>The picture is damaged and cannot be opened:
%1</translation>
    </message>
    <message>
        <source>SVG图中没有可切割的线条！</source>
        <translation>The SVG drawing holds no outline to cut!</translation>
    </message>
    <message>
        <source>画布上是SVG矢量图，无法添加图片！</source>
        <translation>Pictures cannot be added beside an SVG drawing!</translation>
    </message>
    <message>
        <source>PellionV2.4</source>
        <translation>PellionV2.4</translation>
    </message>
    <message>
        <source>Pellion激光雕刻</source>
        <translation>Pellion Laser Engraving</translation>
    </message>
    <message>
        <source>简体中文</source>
        <translation>Simple Chinese</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>高级模式</source>
        <translation>Expert Mode</translation>
    </message>
    <message>
        <source>简单模式</source>
        <translation>Simple Mode</translation>
    </message>
    <message>
        <source>Gcode模式</source>
        <translation>Gcode Mode</translation>
    </message>
    <message>
        <source>固件更新</source>
        <translation>Update Firmware</translation>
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
        <translation>Check for Updates</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>文字</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Serial </translation>
    </message>
    <message>
        <source>二维码</source>
        <translation>QR Code</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>界面选择</source>
        <translation>Select Interface</translation>
    </message>
    <message>
        <source>刻度尺单位</source>
        <translation>Scale Unit</translation>
    </message>
    <message>
        <source>注意</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>未加载文件或未连接串口！</source>
        <translation>Did not load file or connect serial port!</translation>
    </message>
    <message>
        <source>SVG矢量图无法进行灰度雕刻！</source>
        <translation>Svg can not carving with grayscale!</translation>
    </message>
    <message>
        <source>未加载文件！</source>
        <translation>No file loaded!</translation>
    </message>
    <message>
        <source>灰度打印测试</source>
        <translation>Grey-level print test</translation>
    </message>
    <message>
        <source>串口已断开，雕刻已停止！</source>
        <translation>The serial port was lost. The job has stopped!</translation>
    </message>
    <message>
        <source>无法生成加工文件，雕刻未开始：
%1</source>
        <translation>The job could not be prepared and was not started:
%1</translation>
    </message>
    <message>
        <source>OpenFile</source>
        <translation>OpenFile</translation>
    </message>
    <message>
        <source>All (*.png *.jpg *.jpeg *.svg *.dxf *.bmp *.vkp);;Image Files (*.png *.jpg *.jpeg *.svg *.dxf);;Project (*.vkp)</source>
        <translation>All (*.png *.jpg *.jpeg *.svg *.dxf *.bmp *.vkp);;Image Files (*.png *.jpg *.jpeg *.svg *.dxf);;Project (*.vkp)</translation>
    </message>
    <message>
        <source>文件无法打开！</source>
        <translation>The file cannot be opened!</translation>
    </message>
    <message>
        <source>图片太大，无法打开！</source>
        <translation>The picture is too large to open!</translation>
    </message>
    <message>
        <source>磁盘空间不足，文件无法打开！</source>
        <translation>There is no room left on the disk: the file cannot be opened!</translation>
    </message>
    <message>
        <source>手机上传的图片无法保存：磁盘空间不足！</source>
        <translation>The picture uploaded from the phone cannot be stored: there is no room left on the disk!</translation>
    </message>
    <message>
        <source>工程保存失败！</source>
        <translation>The project could not be saved!</translation>
    </message>
    <message>
        <source>保存工程</source>
        <translation>SaveProject</translation>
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
        <translation>W:%1 H:%2</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>设置无法保存到 %1，下次雕刻或启动仍会使用原来的设置！</source>
        <translation>The settings could not be saved to %1: the next job or start will still use the old settings!</translation>
    </message>
</context>
<context>
    <name>TextForm</name>
    <message>
        <source>文字太大，请减小字号或减少文字！</source>
        <translation>The text is too large: choose a smaller size or less text!</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Add Text</translation>
    </message>
    <message>
        <source>5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5.5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>6.5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7.5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10.5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>12</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>14</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>15</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>16</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>18</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>22</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>24</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>26</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>36</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>42</source>
        <translation type="unfinished"></translation>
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
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancle</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>请输入文字</source>
        <translation>Please enter some text.</translation>
    </message>
    <message>
        <source>文字图片保存失败</source>
        <translation>The text picture could not be saved.</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>QrencodeForm</name>
    <message>
        <source>Form</source>
        <translation>Qrcode</translation>
    </message>
    <message>
        <source>二维码</source>
        <translation>Qrcode</translation>
    </message>
    <message>
        <source>手机上传服务在端口 %1 上，不在二维码地址的端口 %2 上：手机无法通过二维码上传图片。</source>
        <translation>The phone upload listens on port %1, not on port %2 of the QR code&apos;s address: the phone cannot upload through the QR code.</translation>
    </message>
    <message>
        <source>端口 %1 已被其他程序（或另一个 Pellion）占用：手机无法通过二维码上传图片。请关闭该程序后重新启动 Pellion。</source>
        <translation>Port %1 is taken by another program (or another Pellion): the phone cannot upload through the QR code. Close that program and start Pellion again.</translation>
    </message>
    <message>
        <source>手机上传服务无法在端口 %1 上启动（%2）：手机无法通过二维码上传图片。</source>
        <translation>The phone upload cannot listen on port %1 (%2): the phone cannot upload through the QR code.</translation>
    </message>
</context>
<context>
    <name>JobState</name>
    <message>
        <source>注意</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>雕刻进行中，请先停止当前任务！</source>
        <translation>A job is running. Stop it first!</translation>
    </message>
    <message>
        <source>雕刻机重新启动，雕刻已停止！</source>
        <translation>The engraver restarted. The job has stopped!</translation>
    </message>
    <message>
        <source>雕刻机连续%1次拒收“%2”，雕刻已停止，激光已关闭！</source>
        <translation>The engraver rejected &quot;%2&quot; %1 times in a row. The job has stopped and the laser is off!</translation>
    </message>
    <message>
        <source>串口已断开，雕刻已停止！激光可能仍在发光，请立即关闭雕刻机电源！</source>
        <translation>The serial port was lost. The job has stopped! The laser may still be on: switch the engraver off now!</translation>
    </message>
    <message>
        <source>雕刻机已停止应答，雕刻已停止，激光已关闭！</source>
        <translation>The engraver stopped answering. The job has stopped and the laser is off!</translation>
    </message>
    <message>
        <source>写入串口失败，雕刻已停止！激光可能仍在发光，请立即关闭雕刻机电源！</source>
        <translation>Writing to the serial port failed. The job has stopped! The laser may still be on: switch the engraver off now!</translation>
    </message>
    <message>
        <source>雕刻机拒收“%1”（相对坐标），雕刻已暂停，激光已关闭。继续将回到该行的起点重发该行，取消则结束雕刻。</source>
        <translation>The engraver refused &quot;%1&quot; while moving in relative steps. The job is paused and the laser is off. Resume goes back to where that line starts and sends it again; Cancel ends the job.</translation>
    </message>
    <message>
        <source>雕刻机拒收“%1”，而其后的一行已从错误的位置执行。雕刻已暂停，激光已关闭。继续将关闭激光回到该行的起点，从该行重新雕刻；取消则结束雕刻。</source>
        <translation>The engraver refused &quot;%1&quot;, and the line after it already ran from the wrong place. The job is paused and the laser is off. Resume goes back, laser off, to where that line starts and engraves again from it; Cancel ends the job.</translation>
    </message>
    <message>
        <source>雕刻机拒收关闭激光的“%1”，激光可能仍在发光，请立即关闭雕刻机电源！</source>
        <translation>The engraver refused &quot;%1&quot;, which switches the laser off: the laser may still be on. Switch the engraver off at once!</translation>
    </message>
    <message>
        <source>停止时已完成%1%（已处理%2行）。</source>
        <translation>It had come to %1% (%2 lines).</translation>
    </message>
</context>
<context>
    <name>PictureLimits</name>
    <message>
        <source>图片声明了 %1 × %2 像素，超过了上限 %3 像素。</source>
        <translation>The picture declares %1 × %2 pixels, more than the %3 pixels a picture may have.</translation>
    </message>
    <message>
        <source>图片声明了 %1 × %2 像素，但它只有 %3 字节的图像数据，容纳不下这么多像素。</source>
        <translation>The picture declares %1 × %2 pixels, but its %3 bytes of pixel data cannot hold so many.</translation>
    </message>
</context>
<context>
    <name>SettingsRepair</name>
    <message>
        <source>它不是文件</source>
        <translation>it is not a file</translation>
    </message>
    <message>
        <source>无法打开：%1</source>
        <translation>it cannot be opened: %1</translation>
    </message>
    <message>
        <source>文件过大</source>
        <translation>it is too large</translation>
    </message>
    <message>
        <source>文件是空的</source>
        <translation>it is empty</translation>
    </message>
    <message>
        <source>含有二进制数据</source>
        <translation>it holds binary data</translation>
    </message>
    <message>
        <source>文件不完整</source>
        <translation>it is cut short</translation>
    </message>
    <message>
        <source>格式错误</source>
        <translation>it does not parse</translation>
    </message>
    <message>
        <source>设置文件 %1 无法读取（%2），也无法改名保存：现使用默认设置。</source>
        <translation>The settings file %1 cannot be read (%2) and could not be renamed aside: the default settings are used.</translation>
    </message>
    <message>
        <source>设置文件 %1 无法读取（%2），已改名保存为 %3：现使用默认设置。</source>
        <translation>The settings file %1 cannot be read (%2): it is kept as %3, and the default settings are used.</translation>
    </message>
    <message>
        <source>登录密码也在其中：请在登录页设置新密码。</source>
        <translation>The login password was in it: please set a new one at the login.</translation>
    </message>
    <message>
        <source>注意</source>
        <translation>Notice</translation>
    </message>
</context>
</TS>
